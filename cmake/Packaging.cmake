# What `cmake --install` puts where, and the Debian package CPack builds from it.
include(GNUInstallDirs)

# Installing and packaging take what the build made; they never start a build
# of their own (which would compile the tests and benchmarks too).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS setcalc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT setcalc)
# The cover solver plugin, loaded when a minimal model search needs a proof.
install(TARGETS setcalc-cbc LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/setcalc COMPONENT setcalc)
# The Qt plugin, a private library of setcalc: the program looks for it in
# ../lib/setcalc relative to its own folder (setcalc/app/CMakeLists.txt).
# dpkg-shlibdeps adds the Qt libraries it links to the package's dependencies.
if(SETCALC_WITH_QT)
  install(TARGETS setcalc-qt LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/setcalc COMPONENT setcalc)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/doc/setcalc.1 ${PROJECT_SOURCE_DIR}/doc/setcalc-analyse.1
              ${PROJECT_SOURCE_DIR}/doc/setcalc-desktop.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT setcalc)

# --- Inkwell ---------------------------------------------------------------
# inkwell/CMakeLists.txt installs the Tcl package (libinkwell1.1.so and its
# pkgIndex.tcl) into lib/tcltk/Inkwell1.1: /usr/lib/tcltk and
# /usr/local/lib/tcltk are on Debian's tcl_pkgPath, so `package require
# Inkwell` finds it with no set-up. dpkg-shlibdeps names the Cairo, Pango and
# CUPS libraries it links; Tk, which it reaches through the stubs, is named
# below (setcalc-desktop needs it too).
# --- end of Inkwell -----------------------------------------------------------

set(CPACK_PACKAGE_NAME setcalc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "setcalc developers <setcalc@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set-theoretic configurational analysis of case data")
set(CPACK_PACKAGE_DESCRIPTION
    "setcalc builds truth tables from crisp or fuzzy membership scores, minimises\n"
    "them to complex, parsimonious and intermediate solutions with coverage and\n"
    "consistency, and tests necessary conditions. setcalc-analyse analyses one\n"
    "CSV file in one command; setcalc-desktop is the graphical front end (Tk).")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The libraries setcalc and Inkwell link (CBC's among them) come from
# dpkg-shlibdeps; setcalc-analyse and setcalc-desktop are Tcl programs, the
# second a Tk one (it uses ttk, no other Tk extension).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tcl (>= 8.6), tk (>= 8.6)")
set(CPACK_STRIP_FILES ON)
include(CPack)
