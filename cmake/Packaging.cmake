# What `cmake --install` puts where, and the Debian package CPack makes of it
# (scripts/package.sh; `cpack -G DEB` in the build folder).
install(TARGETS lorvane RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES
          "${CMAKE_SOURCE_DIR}/resources/templates/ditta.rtf"
          "${CMAKE_SOURCE_DIR}/resources/templates/condizioni.rtf"
          "${CMAKE_BINARY_DIR}/src/exchange/templates/WebMirvol.cab"
        DESTINATION "${LORVANE_TEMPLATES_INSTALL_DIR}")
install(FILES "${CMAKE_SOURCE_DIR}/resources/captions_en.tsv"
        DESTINATION "${LORVANE_SHARE_INSTALL_DIR}")
install(FILES "${CMAKE_SOURCE_DIR}/resources/lorvane.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/resources/lorvane.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# The manual page is the program's own help set in roff, written by the program just built,
# so it always describes the jobs and options that build has.
set(LORVANE_MANUAL_PAGE "${CMAKE_BINARY_DIR}/lorvane.1.gz")
add_custom_command(OUTPUT "${LORVANE_MANUAL_PAGE}"
                   COMMAND "$<TARGET_FILE:lorvane>" --manpage > "${CMAKE_BINARY_DIR}/lorvane.1"
                   COMMAND gzip -9nf "${CMAKE_BINARY_DIR}/lorvane.1"
                   DEPENDS lorvane
                   COMMENT "Writing the manual page lorvane(1)")
add_custom_target(lorvane_manual_page ALL DEPENDS "${LORVANE_MANUAL_PAGE}")
install(FILES "${LORVANE_MANUAL_PAGE}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

# The changelog and the software centres' entry carry the project's version and the build's
# date (SOURCE_DATE_EPOCH, when set, makes them reproducible).
set(LORVANE_MAINTAINER "Lorvane developers <developers@lorvane.org>")
string(TIMESTAMP LORVANE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP LORVANE_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file("${CMAKE_SOURCE_DIR}/resources/lorvane.metainfo.xml.in"
               "${CMAKE_BINARY_DIR}/org.lorvane.lorvane.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/org.lorvane.lorvane.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
configure_file("${CMAKE_SOURCE_DIR}/resources/debian/changelog.in"
               "${CMAKE_BINARY_DIR}/debian/changelog" @ONLY)
set(LORVANE_CHANGELOG "${CMAKE_BINARY_DIR}/debian/changelog.gz")
add_custom_command(OUTPUT "${LORVANE_CHANGELOG}"
                   COMMAND gzip -9nkf "${CMAKE_BINARY_DIR}/debian/changelog"
                   DEPENDS "${CMAKE_BINARY_DIR}/debian/changelog")
add_custom_target(lorvane_changelog ALL DEPENDS "${LORVANE_CHANGELOG}")
install(FILES "${LORVANE_CHANGELOG}" "${CMAKE_SOURCE_DIR}/resources/debian/copyright"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/lorvane")

set(CPACK_PACKAGE_NAME "lorvane")
set(CPACK_PACKAGE_VENDOR "Lorvane")
set(CPACK_PACKAGE_CONTACT "${LORVANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Order entry for travelling sales agents")
# The extended description under the summary: one string (a CMake list would put
# semicolons into it), lines of at most 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Takes customers' orders article by article, colour by colour and size by\n"
       "size, keeps them in a local database, prints confirmations and sends the\n"
       "orders to head office over FTP, mostly working offline.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
# The libraries the program links come from dpkg-shlibdeps; what Qt loads at run time it
# cannot see: the SQLite driver and Qt's own Italian texts (standard buttons and dialogs).
# The print layout measures text in Arial's metrics.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-translations-l10n")
# Without the SVG icon engine the window has no icon of its own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, libqt6svg6")
include(CPack)
