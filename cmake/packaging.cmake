# The Debian package: `cpack -G DEB` in the build folder makes
# balnex_<version>-<revision>_<arch>.deb. Layout under /usr:
#   bin/balnex                         the launcher (packaging/balnex)
#   lib/balnex/balnex, lib/balnex/createcd   the program and its CD writer
#   share/balnex/template/             the installation template
#   share/doc/balnex/kezikonyv.pdf     the manual (cmake/manual.cmake)
#   share/doc/balnex/copyright, changelog.Debian.gz   as Debian packages have them
#   share/man/man1/balnex.1.gz         the launcher's manual page
#   share/doc-base/balnex-kezikonyv    the manual's doc-base registration
#   share/lintian/overrides/balnex     what lintian need not say of a maker's own package
#   share/applications/balnex.desktop  the desktop menu entry
#   share/icons/hicolor/scalable/apps/balnex.svg
# The program and createcd are installed where their targets are defined
# (src/startup, tools); the rest is here.

install(PROGRAMS ${PROJECT_SOURCE_DIR}/packaging/balnex DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/balnex.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/balnex.svg
        DESTINATION share/icons/hicolor/scalable/apps)
# The manual: cpack builds the target "manual" before it installs (below),
# so every package has it; a plain `cmake --install` takes it when it has
# been made.
install(FILES ${PROJECT_BINARY_DIR}/kezikonyv.pdf DESTINATION share/doc/balnex OPTIONAL)
# Registered with doc-base, so that documentation browsers list the manual.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/balnex-kezikonyv.doc-base DESTINATION share/doc-base
        RENAME balnex-kezikonyv)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/balnex)
# The changelog and the manual page compressed as Debian's tools expect
# them: gzip at its best, without the file's name and time in it, so that
# two builds give one file.
set(balnex_changelog_gz ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
set(balnex_man_page_gz ${PROJECT_BINARY_DIR}/balnex.1.gz)
add_custom_command(
  OUTPUT ${balnex_changelog_gz} ${balnex_man_page_gz}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian > ${balnex_changelog_gz}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/balnex.1 > ${balnex_man_page_gz}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog.Debian ${PROJECT_SOURCE_DIR}/packaging/balnex.1
  COMMENT "Compressing the package's changelog and manual page")
add_custom_target(package_documents ALL DEPENDS ${balnex_changelog_gz} ${balnex_man_page_gz})
install(FILES ${balnex_changelog_gz} DESTINATION share/doc/balnex)
install(FILES ${balnex_man_page_gz} DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides
        RENAME balnex)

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
# The package's own revision of the program's version (3.11-1): the
# changelog packaging/changelog.Debian names it in its latest entry.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The shared libraries' packages come from dpkg-shlibdeps; xorriso is what
# createcd writes discs with, and Qt's Hungarian texts are wanted but not
# needed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS xorriso)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
# Run by cpack before it installs the build into the package: the manual,
# made (or found up to date) with the current windows' screenshots. A
# failure stops the package.
set(CPACK_INSTALL_COMMANDS "${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target manual")
include(CPack)

if(BALNEX_BUILD_TESTS)
  # Makes the package from this build, unpacks it and starts the unpacked
  # program offscreen on a fresh installation; needs the build done.
  add_test(NAME deb_package
           COMMAND ${PROJECT_SOURCE_DIR}/tests/packaging/deb_package_test.sh ${PROJECT_BINARY_DIR})
  set_tests_properties(deb_package PROPERTIES TIMEOUT 240)
endif()
