# What `cmake --install` puts on a machine, and the Debian package CPack makes
# of it (`./dev package`): the program, the shared library with GetDSFields,
# the desktop entry, the MIME types of .fr3 and .fp3 with their icons, the
# manual page and the cluster examples.
include(GNUInstallDirs)

install(TARGETS larkspur RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS liblarkspur LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${packaging_dir}/larkspur.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/larkspur-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME larkspur.xml)
install(FILES ${packaging_dir}/icons/larkspur.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${packaging_dir}/icons/application-x-fastreport-template.svg
    ${packaging_dir}/icons/application-x-fastreport-prepared-report.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)

# Debian keeps manual pages compressed, without a time stamp in the gzip header.
set(manual_page ${CMAKE_BINARY_DIR}/packaging/larkspur.1.gz)
add_custom_command(OUTPUT ${manual_page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9n -c ${packaging_dir}/larkspur.1 > ${manual_page}
    DEPENDS ${packaging_dir}/larkspur.1 VERBATIM)
add_custom_target(larkspur_manual_page ALL DEPENDS ${manual_page})
install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian names the documentation folder after the package, in lower case.
set(documentation_dir ${CMAKE_INSTALL_DATADIR}/doc/larkspur)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${documentation_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/cluster/ DESTINATION ${documentation_dir}/examples/cluster
    USE_SOURCE_PERMISSIONS)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME larkspur)
set(CPACK_PACKAGE_VENDOR "Larkspur developers")
set(CPACK_PACKAGE_CONTACT "Larkspur developers <larkspur@localhost>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "FastReport 4 report templates and prepared reports: design, view, print, export")
set(CPACK_PACKAGE_DESCRIPTION
    "Larkspur opens report templates (.fr3) in a designer and prepared reports (.fp3) in a preview,\n"
    "prints them and exports them into sixteen formats, one file or whole lists at a time, without\n"
    "a window where there is no display. The shared library offers GetDSFields to other programs.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binaries link come from dpkg-shlibdeps; what is loaded
# at run time is named here: Qt's TIFF plugin, the fonts that stand in for
# the Windows fonts of the reports, the desktop's helpers.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-image-formats-plugins, fonts-liberation2, fonts-crosextra-carlito, fonts-crosextra-caladea, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, shared-mime-info, fonts-wqy-microhei, qt6-translations-l10n")
# Everything a file names under /usr belongs to root, whoever builds.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
