# The Debian package (scripts/package.sh): whatever the install rules lay
# out under /usr, with the libraries it links found by dpkg-shlibdeps and the
# Qt platform plugins, translations and fonts the programs need at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelbook)
set(CPACK_PACKAGE_VENDOR ZelSoft)
set(CPACK_PACKAGE_CONTACT "ZelSoft <support@zelsoft.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "grade-3 junior-high mathematics practice, tutorial and marks")
set(CPACK_PACKAGE_DESCRIPTION "Teaching software for the Pythagorean-theorem chapter of grade-3
junior-high mathematics:
 - drillbook: the practice page with answer boxes and a structured
   answer editor;
 - guidebook: the tutorial for the programs and for writing answers;
 - markbook: the teacher's view of the class's answers.
The programs and their teaching content live in /usr/lib/zelbook.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# A Debian revision: the package's own changes are counted apart from the
# programs' version, and its changelog is changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(ZEL_DEB_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-ipafont-mincho, fonts-ipafont-gothic")

# Documentation in /usr/share/doc/zelbook, and the lintian overrides (each
# with its reason) where lintian finds them.
set(ZEL_CHANGELOG_DATE "${ZEL_RELEASE_DATE_RFC2822}")
set(pkg ${CMAKE_BINARY_DIR}/package)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${pkg}/changelog.Debian @ONLY)
zel_gzip(${pkg}/changelog.Debian ${pkg}/doc/changelog.Debian.gz)
add_custom_target(package_changelog ALL DEPENDS ${pkg}/doc/changelog.Debian.gz)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${pkg}/doc/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zelbook)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME zelbook)
include(CPack)
