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

set(CPACK_PACKAGE_NAME "lorvane")
set(CPACK_PACKAGE_VENDOR "Lorvane")
set(CPACK_PACKAGE_CONTACT "Lorvane developers <lorvane@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Order entry for travelling sales agents")
set(CPACK_PACKAGE_DESCRIPTION
    "Takes customers' orders article by article, colour by colour and size by size, keeps "
    "them in a local database, prints confirmations and sends the orders to head office.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
# The libraries the program links come from dpkg-shlibdeps; what Qt loads at run time it
# cannot see: the SQLite driver. The print layout measures text in Arial's metrics.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
include(CPack)
