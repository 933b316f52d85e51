# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` and the Debian package put where. The program finds its installed
# manual and skin relative to its own folder, so any prefix works, and a read-only one too:
# the user's data go to $XDG_DATA_HOME/zepaclip.
include(GNUInstallDirs)

file(RELATIVE_PATH ZEPA_SHARE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/zepaclip)
target_compile_definitions(zepaclip PRIVATE
  ZEPA_SHARE_FROM_BIN="${ZEPA_SHARE_FROM_BIN}" ZEPA_VERSION="${PROJECT_VERSION}")

set(ZEPA_RES ${CMAKE_CURRENT_LIST_DIR}/../resources)
install(TARGETS zepaclip RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ZEPA_RES}/readme.htm ${ZEPA_RES}/skin.she DESTINATION ${CMAKE_INSTALL_DATADIR}/zepaclip)
install(FILES ${ZEPA_RES}/zepaclip.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZEPA_RES}/org.example.zepaclip.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Debian wants the manual page and the changelog compressed; -n keeps the archive free of
# time stamps, so the same sources give the same package.
set(ZEPA_GZ ${CMAKE_CURRENT_BINARY_DIR}/gz)
add_custom_command(OUTPUT ${ZEPA_GZ}/zepaclip.1.gz ${ZEPA_GZ}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEPA_GZ}
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${ZEPA_RES}/zepaclip.1 ${ZEPA_GZ}/zepaclip.1.gz
  COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${ZEPA_RES}/changelog ${ZEPA_GZ}/changelog.gz
  DEPENDS ${ZEPA_RES}/zepaclip.1 ${ZEPA_RES}/changelog VERBATIM)
add_custom_target(zepa_compressed_docs ALL DEPENDS ${ZEPA_GZ}/zepaclip.1.gz ${ZEPA_GZ}/changelog.gz)
install(FILES ${ZEPA_GZ}/zepaclip.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZEPA_RES}/copyright ${ZEPA_GZ}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${ZEPA_RES}/icons/app${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zepaclip.png)
endforeach()
install(FILES ${ZEPA_RES}/icons/zepaclip.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# `cpack -G DEB` in the build folder: zepaclip_<version>_<arch>.deb. The libraries it links come
# from dpkg-shlibdeps; Qt's platform plugins and a CJK font are not linked, so they are named:
# the X11 plugin is needed, the Wayland one only for a native Wayland window.
set(CPACK_PACKAGE_NAME zepaclip)
set(CPACK_PACKAGE_VENDOR "Zepa")
set(CPACK_PACKAGE_CONTACT "Zepa <zepaclip@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard history for the desktop (Zepa超级剪贴板)")
# Lines of the long description stay below 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
  "Records every text and picture that passes through the clipboard into two
numbered histories, shows them in a window, and lets you edit, save, copy
back, clean and delete them.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://forum.example.org/zepaclip/")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_LIST_DIR}/../LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-noto-cjk, xdg-utils")
include(CPack)
