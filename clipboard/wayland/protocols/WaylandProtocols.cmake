# SPDX-License-Identifier: GPL-3.0-or-later
# The data-control protocols are not in Debian 12's wayland-protocols: we carry their XML and let
# wayland-scanner write the interface tables at build time. include() this with
# ZEPA_WAYLAND_TARGET set to the library that holds the Wayland reader.
# The generated tables are C.
enable_language(C)
find_package(PkgConfig REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)

set(ZEPA_PROTOCOL_DIR ${CMAKE_CURRENT_BINARY_DIR}/protocols)
file(MAKE_DIRECTORY ${ZEPA_PROTOCOL_DIR})
foreach(protocol ext-data-control-v1 wlr-data-control-unstable-v1)
  set(xml ${CMAKE_CURRENT_LIST_DIR}/${protocol}.xml)
  set(header ${ZEPA_PROTOCOL_DIR}/${protocol}-client-protocol.h)
  set(code ${ZEPA_PROTOCOL_DIR}/${protocol}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml} VERBATIM)
  target_sources(${ZEPA_WAYLAND_TARGET} PRIVATE ${header} ${code})
endforeach()
target_include_directories(${ZEPA_WAYLAND_TARGET} PRIVATE ${ZEPA_PROTOCOL_DIR})
target_link_libraries(${ZEPA_WAYLAND_TARGET} PUBLIC PkgConfig::WAYLAND_CLIENT)
