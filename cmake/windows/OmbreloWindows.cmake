# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's own parts: the executables' icon, version and manifest; the portable folder
# with every file the programs need (the list below, checked against what the executables import),
# zipped; and the installer made from the same folder with NSIS.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(OMBRELO_WINDOWS_DIR ${PROJECT_SOURCE_DIR}/cmake/windows)
math(EXPR OMBRELO_VERSION_MINOR_NUMBER "${PROJECT_VERSION_MINOR} + 0")

# The icon: the window icon's drawing (rendered by app/ at the icon sizes) packed into one .ico.
set(OMBRELO_ICO ${CMAKE_BINARY_DIR}/icons/ombrelo.ico)
add_custom_command(OUTPUT ${OMBRELO_ICO}
  COMMAND Python3::Interpreter ${OMBRELO_WINDOWS_DIR}/png-to-ico.py ${OMBRELO_ICO} ${OMBRELO_ICON_PNGS}
  DEPENDS ${OMBRELO_ICON_PNGS} ${OMBRELO_WINDOWS_DIR}/png-to-ico.py
  COMMENT "Packing the program's icon for Windows"
  VERBATIM)
add_custom_target(ombrelo_ico DEPENDS ${OMBRELO_ICO})
add_dependencies(ombrelo_ico ombrelo_icons)

set(OMBRELO_MANIFEST ${OMBRELO_WINDOWS_DIR}/ombrelo.manifest)
foreach(program ombrelo ombrelo-batch)
  set(OMBRELO_RC_NAME ${program})
  if(program STREQUAL "ombrelo")
    set(OMBRELO_RC_DESCRIPTION "Ombrelo")
  else()
    set(OMBRELO_RC_DESCRIPTION "Ombrelo batch command")
  endif()
  configure_file(${OMBRELO_WINDOWS_DIR}/ombrelo.rc.in ${CMAKE_BINARY_DIR}/windows/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${CMAKE_BINARY_DIR}/windows/${program}.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/windows/${program}.rc PROPERTIES
    OBJECT_DEPENDS "${OMBRELO_ICO};${OMBRELO_MANIFEST}")
  add_dependencies(${program} ombrelo_ico)
endforeach()
# The window program is a GUI program: no console opens beside it.
set_target_properties(ombrelo PROPERTIES WIN32_EXECUTABLE ON)

# What the portable folder holds besides the two programs. Qt's DLLs and plugins by name: the
# programs use Core, Gui and Widgets; Windows needs the platform plugin, and the Vista style is
# the native look. The mingw runtime comes from the compiler's own folders.
set(OMBRELO_QT_PREFIX "${QT6_INSTALL_PREFIX}")
set(OMBRELO_DEPLOY_QT_DLLS Qt6Core Qt6Gui Qt6Widgets)
set(OMBRELO_DEPLOY_QT_PLUGINS platforms/qwindows styles/qwindowsvistastyle)
set(OMBRELO_DEPLOY_RUNTIME libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
set(runtime_paths)
foreach(dll ${OMBRELO_DEPLOY_RUNTIME})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "The mingw runtime's ${dll} is not where ${CMAKE_CXX_COMPILER} looks")
  endif()
  list(APPEND runtime_paths ${dll_path})
endforeach()
# Qt's own texts in Japanese (file dialogs, message box buttons): the host's catalogue of the same
# Qt version.
set(OMBRELO_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH "Where qtbase_ja.qm is")

set(OMBRELO_PACKAGE_NAME ombrelo-${PROJECT_VERSION}-windows-x64)
set(OMBRELO_ZIP ${CMAKE_BINARY_DIR}/${OMBRELO_PACKAGE_NAME}.zip)
set(OMBRELO_SETUP ${CMAKE_BINARY_DIR}/ombrelo-${PROJECT_VERSION}-setup.exe)
configure_file(${OMBRELO_WINDOWS_DIR}/stage.cmake.in ${CMAKE_BINARY_DIR}/windows/stage.cmake @ONLY)

add_custom_target(windows_zip
  COMMAND ${CMAKE_COMMAND}
          -DOMBRELO_GUI=$<TARGET_FILE:ombrelo> -DOMBRELO_BATCH=$<TARGET_FILE:ombrelo-batch>
          -P ${CMAKE_BINARY_DIR}/windows/stage.cmake
  DEPENDS ombrelo ombrelo-batch
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Making ${OMBRELO_PACKAGE_NAME}.zip"
  VERBATIM)

find_program(MAKENSIS_EXECUTABLE makensis)
if(MAKENSIS_EXECUTABLE)
  add_custom_target(windows_installer
    COMMAND ${MAKENSIS_EXECUTABLE} -V2 -WX -INPUTCHARSET UTF8
            -DVERSION=${PROJECT_VERSION} -DVERSION_MAJOR=${PROJECT_VERSION_MAJOR}
            -DVERSION_MINOR=${OMBRELO_VERSION_MINOR_NUMBER}
            -DSTAGE=${CMAKE_BINARY_DIR}/stage/${OMBRELO_PACKAGE_NAME}
            -DOUTFILE=${OMBRELO_SETUP}
            ${OMBRELO_WINDOWS_DIR}/ombrelo.nsi
    DEPENDS windows_zip ${OMBRELO_WINDOWS_DIR}/ombrelo.nsi
    COMMENT "Making ombrelo-${PROJECT_VERSION}-setup.exe"
    VERBATIM)
endif()
