# SPDX-License-Identifier: GPL-3.0-or-later
# One helper registers every test executable with CTest.
#   ombrelo_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib... [QT])
# QT tests get a QApplication on the offscreen platform, so they run without a display.
if(WIN32 AND CMAKE_CROSSCOMPILING)
  # No Windows GoogleTest to find: it is built for the target from the system's sources.
  set(OMBRELO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources for a cross build")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${OMBRELO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(gtest_target gtest gtest_main gmock gmock_main)
    target_compile_options(${gtest_target} PRIVATE -w)
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()

# The sanitizers' settings for every test (they do nothing in a build without them): stop at the
# first finding, and leave Qt's own leaks (tests/lsan.supp) out of the report. Qt is built without
# frame pointers, so the Qt tests unwind the slow way to get whole stacks that name the Qt
# functions the suppressions match; the other tests keep the fast unwinder.
set(OMBRELO_ASAN_OPTIONS "halt_on_error=1:detect_leaks=1")
set(OMBRELO_TEST_ENVIRONMENT
  "ASAN_OPTIONS=${OMBRELO_ASAN_OPTIONS}"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
set(OMBRELO_QT_TEST_ENVIRONMENT
  "ASAN_OPTIONS=${OMBRELO_ASAN_OPTIONS}:fast_unwind_on_malloc=0"
  "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
  "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8")
# The batch command speaks Japanese in a Japanese locale; its tests expect English unless they ask.
list(APPEND OMBRELO_TEST_ENVIRONMENT "LC_ALL=C.UTF-8")

# The suites of POSIX behaviour (FIFOs, permission bits, file size limits, other processes and
# users): the Windows build leaves them out and has its own tests of the platform layer there.
set(OMBRELO_POSIX_ONLY_TESTS
  platform_safe_file_test platform_posix_file_test platform_profile_test platform_qt_picture_file_test
  core_fragments_test core_language_test core_install_paths_test app_start_up_test batch_test
  hardening_batch hardening_gui
  # POSIX paths: "/else/where" absolute, std::filesystem::path taken as a std::string.
  core_post_test
  # Widths of English texts against their controls: wine's fonts are not the ones measured.
  app_language_test)
# Single cases that do not hold there: Windows names cannot hold "*"; the form's label widths are
# measured with the fonts of Linux.
set(OMBRELO_WINDOWS_GTEST_FILTER_app_main_form_test "-MainFormTest.TheCaptionShowsThePictureNameAsItStands")
set(OMBRELO_WINDOWS_GTEST_FILTER_dialog_test "-DialogCreation.ControlsStandWhereTheFormPutsThem")
# LinuxCNC's rs274 is a Linux program. The snprintf/strtod forms of the number conversions are
# checked where they are used: the Windows build has std::to_chars, and mingw-w64's strtod reads
# some 16-digit decimals near 1e264 one step off, so the shortest digits it reads back differ.
set(OMBRELO_WINDOWS_GTEST_FILTER_batch_part_outputs_test "-PartOutputsTest.TheCutReadBackByRs274CutsTheOutlineLastWithItsTabs")
set(OMBRELO_WINDOWS_GTEST_FILTER_engine_portable_test "-PortableToChars.TheShortestFormsAreTheStandardLibrarys")
# The web build's table of code page 932 is glibc's; Windows' own code page writes a few characters
# glibc refuses (U+0080 as 0x80), so the table is held to the C library where that is glibc.
set(OMBRELO_WINDOWS_GTEST_FILTER_platform_table_codepage_test "-TableCodePage.EveryCharacterIsWrittenAsTheCLibraryWritesIt")

function(ombrelo_add_test)
  cmake_parse_arguments(T "QT" "NAME" "SOURCES;LIBS" ${ARGN})
  if(WIN32 AND T_NAME IN_LIST OMBRELO_POSIX_ONLY_TESTS)
    # A target that is never built nor run, for what the folders set on it.
    set(stub ${CMAKE_BINARY_DIR}/posix_only_stub.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "int main() { return 0; }\n")
    endif()
    add_executable(${T_NAME} EXCLUDE_FROM_ALL ${stub})
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} ombrelo_test_support GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  endif()
  target_compile_definitions(${T_NAME} PRIVATE
    OMBRELO_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    OMBRELO_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(T_QT)
    set(environment ${OMBRELO_QT_TEST_ENVIRONMENT})
  else()
    set(environment ${OMBRELO_TEST_ENVIRONMENT})
  endif()
  if(WIN32 AND DEFINED OMBRELO_WINDOWS_GTEST_FILTER_${T_NAME})
    list(APPEND environment "GTEST_FILTER=${OMBRELO_WINDOWS_GTEST_FILTER_${T_NAME}}")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${environment}")
endfunction()
