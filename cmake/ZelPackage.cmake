# The Debian package (scripts/package.sh): whatever the install rules lay
# out under /usr, with the libraries it links found by dpkg-shlibdeps and the
# Qt platform plugins, translations and fonts the programs need at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelbook)
set(CPACK_PACKAGE_VENDOR ZelSoft)
set(CPACK_PACKAGE_CONTACT "ZelSoft <support@zelsoft.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Grade-3 junior-high mathematics practice and tutorial")
set(CPACK_PACKAGE_DESCRIPTION "drillbook: the practice page with answer boxes and a structured answer editor.
guidebook: the tutorial for the programs and for writing answers.
Both programs and their teaching content live in /usr/lib/zelbook.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-ipafont-mincho, fonts-ipafont-gothic")
include(CPack)
