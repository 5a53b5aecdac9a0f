# The Debian package: `cpack -G DEB` in the build folder makes
# balnex_<version>_<arch>.deb. Layout under /usr:
#   bin/balnex                         the launcher (packaging/balnex)
#   lib/balnex/balnex, lib/balnex/createcd   the program and its CD writer
#   share/balnex/template/             the installation template
#   share/doc/balnex/kezikonyv.pdf     the manual, once there is one
#   share/applications/balnex.desktop  the desktop menu entry
#   share/icons/hicolor/scalable/apps/balnex.svg
# The program and createcd are installed where their targets are defined
# (src/startup, tools); the rest is here.

install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/balnex DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/balnex.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/balnex.svg
        DESTINATION share/icons/hicolor/scalable/apps)
# The manual goes in when the target "manual" has made it; without it the
# package is made all the same and the launcher links no manual.
set(BALNEX_MANUAL ${PROJECT_BINARY_DIR}/kezikonyv.pdf CACHE FILEPATH
    "The user manual packaged as /usr/share/doc/balnex/kezikonyv.pdf when it exists")
install(FILES ${BALNEX_MANUAL} DESTINATION share/doc/balnex RENAME kezikonyv.pdf OPTIONAL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME balnex)
set(CPACK_PACKAGE_VENDOR Aquivel)
set(CPACK_PACKAGE_CONTACT "Aquivel <info@aquivel.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Aquivel - Gyógyfürdő elszámolási rendszer")
set(CPACK_PACKAGE_DESCRIPTION
    "The settlement system of a medicinal bath: records the prescriptions it\n redeems, prices each treatment and settles with the health insurance fund.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The shared libraries' packages come from dpkg-shlibdeps; xorriso is what
# createcd writes discs with, and Qt's Hungarian texts are wanted but not
# needed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS xorriso)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
include(CPack)

if(BALNEX_BUILD_TESTS)
  # Makes the package from this build, unpacks it and starts the unpacked
  # program offscreen on a fresh installation; needs the build done.
  add_test(NAME deb_package
           COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/deb_package_test.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(deb_package PROPERTIES TIMEOUT 240)
endif()
