# SPDX-License-Identifier: GPL-3.0-or-later
# The cross build runs its own programs (the icon's renderer, the tests) under wine: a runner made
# for this tree puts Qt's DLLs and the mingw runtime on wine's path and keeps a wine prefix in the
# cache. CMake puts it before every test and every build step that runs a program of the tree.
find_program(OMBRELO_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(NOT OMBRELO_WINE)
  message(WARNING "wine is missing (Debian's wine64): the Windows build cannot run its programs")
  set(OMBRELO_WINE wine64)
endif()
set(OMBRELO_WINEPREFIX "$ENV{HOME}/.cache/ombrelo/wine" CACHE PATH "The wine prefix the Windows build's programs run in")
set(wine_dirs "${QT6_INSTALL_PREFIX}/bin")
foreach(dll libstdc++-6.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(dll_dir "${dll_path}" DIRECTORY)
  list(APPEND wine_dirs "${dll_dir}")
endforeach()
set(OMBRELO_WINEPATH)
foreach(dir ${wine_dirs})
  list(APPEND OMBRELO_WINEPATH "Z:${dir}")
endforeach()
list(JOIN OMBRELO_WINEPATH ";" OMBRELO_WINEPATH)
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
