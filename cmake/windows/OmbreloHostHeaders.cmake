# SPDX-License-Identifier: GPL-3.0-or-later
# The header-only libraries (nlohmann/json, CLI11) serve the cross build from the host's packages:
# they hold no machine code. Their own CMake files would put the host's /usr/include before
# mingw's headers, so each gets a package of its own here that names only its header folder.
set(OMBRELO_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
# package|header folder under /usr/include|imported target
set(host_header_packages
  "nlohmann_json|nlohmann|nlohmann_json::nlohmann_json"
  "CLI11|CLI|CLI11::CLI11")
foreach(line ${host_header_packages})
  string(REPLACE "|" ";" entry "${line}")
  list(GET entry 0 package)
  list(GET entry 1 folder)
  list(GET entry 2 target)
  set(host_config /usr/share/cmake/${package})
  if(NOT EXISTS /usr/include/${folder} OR NOT EXISTS ${host_config}/${package}ConfigVersion.cmake)
    message(FATAL_ERROR "The host's ${package} headers are missing (scripts/install-deps installs them)")
  endif()
  set(include_dir ${OMBRELO_HOST_HEADERS}/${package}/include)
  file(MAKE_DIRECTORY ${include_dir})
  file(CREATE_LINK /usr/include/${folder} ${include_dir}/${folder} SYMBOLIC)
  set(config_dir ${OMBRELO_HOST_HEADERS}/${package}/cmake)
  file(WRITE ${config_dir}/${package}Config.cmake
    "if(NOT TARGET ${target})\n"
    "  add_library(${target} INTERFACE IMPORTED)\n"
    "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${include_dir}\")\n"
    "endif()\n")
  file(WRITE ${config_dir}/${package}ConfigVersion.cmake
    "include(\"${host_config}/${package}ConfigVersion.cmake\")\n")
  set(${package}_DIR ${config_dir} CACHE PATH "The cross build's view of the host's ${package} headers" FORCE)
endforeach()
