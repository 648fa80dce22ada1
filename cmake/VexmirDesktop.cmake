# What makes Vexmir a desktop program once installed: the desktop entry under
# its application id, the AppStream metainfo, the manual page, the icon as SVG
# and as PNG in every size launchers ask for, and the Debian package (cpack -G
# DEB). The version in all of them is the project's.
set(VX_APP_ID "org.vexmir.Vexmir" CACHE STRING "Application id: desktop entry and AppStream component")
set(VX_HOMEPAGE_URL "https://vexmir.org" CACHE STRING "The project's home page")
set(VX_SOURCE_URL "https://vexmir.org/source" CACHE STRING "Where the repository's files are served")
set(VX_RELEASE_DATE "2026-12-15" CACHE STRING "Date of the release PROJECT_VERSION (YYYY-MM-DD)")

set(vx_share ${CMAKE_BINARY_DIR}/share)

# The metainfo provides the MIME types of the desktop entry.
file(STRINGS ${CMAKE_SOURCE_DIR}/data/vexmir.desktop vx_mime_line REGEX "^MimeType=")
string(REGEX REPLACE "^MimeType=" "" vx_mime_types "${vx_mime_line}")
# file(STRINGS) hands the line's semicolons over escaped.
string(REPLACE "\\;" ";" vx_mime_types "${vx_mime_types}")
set(VX_METAINFO_MEDIATYPES "")
foreach(type IN LISTS vx_mime_types)
  if(type)
    string(APPEND VX_METAINFO_MEDIATYPES "    <mediatype>${type}</mediatype>\n")
  endif()
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/vexmir.metainfo.xml.in ${vx_share}/metainfo/vexmir.metainfo.xml @ONLY)

# The manual page, compressed as Debian installs manual pages.
configure_file(${CMAKE_SOURCE_DIR}/data/desktop/vexmir.1.in ${vx_share}/man/man1/vexmir.1 @ONLY)
find_program(VX_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${vx_share}/man/man1/vexmir.1.gz
  COMMAND ${VX_GZIP} -9nkf ${vx_share}/man/man1/vexmir.1
  DEPENDS ${vx_share}/man/man1/vexmir.1
  COMMENT "Compressing the manual page"
  VERBATIM)

# PNG renderings of the SVG icon.
find_program(VX_RSVG_CONVERT rsvg-convert REQUIRED)
set(VX_ICON_SIZES 16 22 24 32 48 64 128 256)
set(vx_icons "")
foreach(size IN LISTS VX_ICON_SIZES)
  set(folder ${vx_share}/icons/hicolor/${size}x${size}/apps)
  add_custom_command(
    OUTPUT ${folder}/vexmir.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${VX_RSVG_CONVERT} --width=${size} --height=${size} --keep-aspect-ratio --format=png
            --output=${folder}/vexmir.png ${CMAKE_SOURCE_DIR}/data/icons/vexmir.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/data/icons/vexmir.svg
    COMMENT "Rendering the ${size} px icon"
    VERBATIM)
  list(APPEND vx_icons ${folder}/vexmir.png)
  install(FILES ${folder}/vexmir.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vx_desktop_data ALL DEPENDS ${vx_icons} ${vx_share}/man/man1/vexmir.1.gz)

install(FILES data/vexmir.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${VX_APP_ID}.desktop)
install(FILES data/icons/vexmir.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${vx_share}/metainfo/vexmir.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${vx_share}/man/man1/vexmir.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: cpack -G DEB in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/package_deb.sh). Library dependencies
# come from dpkg-shlibdeps.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vexmir")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Vexmir developers")
set(CPACK_PACKAGE_CONTACT "The Vexmir developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tabbed text editor that saves files in their own encoding")
set(CPACK_PACKAGE_DESCRIPTION
    "Vexmir is a tabbed text editor for the Linux desktop. Files of any encoding open, are edited in tabs and page groups, and are saved back byte for byte in the encoding, byte-order mark and line endings they came with. Text is coloured by syntax, find and replace work in one document or in all of them, and a search in files reads every file in its own encoding.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION "editors")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VX_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolkit's own translations (stock buttons and dialogs).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wx3.2-i18n")
include(CPack)
