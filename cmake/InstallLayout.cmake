# Where an installed program finds its files. The templates are looked up relative to the
# program, so any prefix (and a package unpacked anywhere) finds its own.
include(GNUInstallDirs)
set(LORVANE_TEMPLATES_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/lorvane/templates")
cmake_path(RELATIVE_PATH LORVANE_TEMPLATES_INSTALL_DIR
           BASE_DIRECTORY "${CMAKE_INSTALL_BINDIR}"
           OUTPUT_VARIABLE LORVANE_TEMPLATES_FROM_BINDIR)
# The English caption table sits beside the templates' folder; the program prefers it to its
# built-in copy, so a corrected text needs no new build.
set(LORVANE_SHARE_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/lorvane")
cmake_path(RELATIVE_PATH LORVANE_SHARE_INSTALL_DIR
           BASE_DIRECTORY "${CMAKE_INSTALL_BINDIR}"
           OUTPUT_VARIABLE LORVANE_SHARE_FROM_BINDIR)
