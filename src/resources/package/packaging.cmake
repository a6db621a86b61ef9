# What a Debian system expects of an installed desktop program beside the
# program itself: the manual page, the AppStream metadata that software
# centres read, the package's copyright and changelog; and the Debian
# package made of the whole installation (`cpack -G DEB` in the build
# directory). Included from the top-level CMakeLists.txt, so that CPack's
# configuration lies in the build directory's root.

set(MIREXA_PACKAGE_SOURCE "${CMAKE_CURRENT_LIST_DIR}")
set(MIREXA_PACKAGE_BUILD "${PROJECT_BINARY_DIR}/package")
set(MIREXA_MAINTAINER "Mirexa developers <mirexa@example.org>")
set(MIREXA_APPSTREAM_ID "org.mirexa.mirexa")

# The release date of this version, in the manual page, the metadata and the
# changelog; the same in every build.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date_parts "${MIREXA_RELEASE_DATE}")
if(NOT date_parts)
  message(FATAL_ERROR "MIREXA_RELEASE_DATE is not YYYY-MM-DD: ${MIREXA_RELEASE_DATE}")
endif()
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR month_index "${CMAKE_MATCH_2} - 1")
list(GET month_names ${month_index} month_name)
# The weekday, by Zeller's congruence (Saturday = 0).
set(zeller_year ${CMAKE_MATCH_1})
set(zeller_month ${CMAKE_MATCH_2})
math(EXPR zeller_month "${zeller_month}")
if(zeller_month LESS 3)
  math(EXPR zeller_month "${zeller_month} + 12")
  math(EXPR zeller_year "${zeller_year} - 1")
endif()
math(EXPR day "${CMAKE_MATCH_3}")
math(EXPR weekday "(${day} + (13 * (${zeller_month} + 1)) / 5 + ${zeller_year} + ${zeller_year} / 4 - ${zeller_year} / 100 + ${zeller_year} / 400) % 7")
set(weekday_names Sat Sun Mon Tue Wed Thu Fri)
list(GET weekday_names ${weekday} weekday_name)
set(MIREXA_RELEASE_DATE_RFC2822
  "${weekday_name}, ${CMAKE_MATCH_3} ${month_name} ${CMAKE_MATCH_1} 00:00:00 +0000")

configure_file("${MIREXA_PACKAGE_SOURCE}/mirexa.1.in" "${MIREXA_PACKAGE_BUILD}/mirexa.1" @ONLY)
configure_file("${MIREXA_PACKAGE_SOURCE}/${MIREXA_APPSTREAM_ID}.metainfo.xml.in"
  "${MIREXA_PACKAGE_BUILD}/${MIREXA_APPSTREAM_ID}.metainfo.xml" @ONLY)
configure_file("${MIREXA_PACKAGE_SOURCE}/changelog.in" "${MIREXA_PACKAGE_BUILD}/changelog" @ONLY)

# Compressed as Debian keeps them: the best compression, no name or time in
# the header, so that every build gives the same bytes.
set(compressed "")
foreach(file mirexa.1 changelog)
  add_custom_command(OUTPUT "${MIREXA_PACKAGE_BUILD}/${file}.gz"
    COMMAND gzip -9 -n -c "${MIREXA_PACKAGE_BUILD}/${file}" > "${MIREXA_PACKAGE_BUILD}/${file}.gz"
    DEPENDS "${MIREXA_PACKAGE_BUILD}/${file}"
    VERBATIM)
  list(APPEND compressed "${MIREXA_PACKAGE_BUILD}/${file}.gz")
endforeach()
add_custom_target(mirexa_package_files ALL DEPENDS ${compressed})

install(FILES "${MIREXA_PACKAGE_BUILD}/mirexa.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES "${MIREXA_PACKAGE_BUILD}/${MIREXA_APPSTREAM_ID}.metainfo.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${MIREXA_PACKAGE_SOURCE}/copyright" "${MIREXA_PACKAGE_BUILD}/changelog.gz"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/mirexa)

# The Debian package: the installation under /usr, staged through DESTDIR
# so that the desktop entry and its launcher name /usr (see
# install_desktop_files.cmake); the desktop's caches are brought up to date
# by the triggers of shared-mime-info and desktop-file-utils.
set(CPACK_PACKAGE_NAME mirexa)
set(CPACK_PACKAGE_VENDOR "Mirexa developers")
set(CPACK_PACKAGE_CONTACT "${MIREXA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for glossaries of short keys")
set(CPACK_PACKAGE_DESCRIPTION
  "Mirexa edits glossaries: plain text files whose entries pair a key of up to
seven characters with a description, kept sorted and free of identical lines.
Each glossary opens in its own window inside one main window, with a
scrolling list of the entries in key order, small dialogs to add, change and
delete them, searches, a filter, undo, and CSV and TSV import and export. The
program remembers which glossaries were open and how their windows stood.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MIREXA_MAINTAINER}")
# The libraries it links, as dpkg-shlibdeps finds them; then what it loads
# without linking: Qt's platform plug-ins, its SVG plug-in for the icons,
# and a fixed-pitch font.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, fonts-dejavu-core")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
