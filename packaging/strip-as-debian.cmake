# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once the package's files are staged: the executables stripped as Debian's dh_strip
# strips them, symbols and the .comment and .note sections alike.
file(GLOB programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/*")
if(NOT programs)
  message(FATAL_ERROR "strip-as-debian: no executables in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin")
endif()
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_OMBRELO_STRIP} --remove-section=.comment --remove-section=.note ${program}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "strip-as-debian: ${CPACK_OMBRELO_STRIP} failed on ${program}")
  endif()
endforeach()
