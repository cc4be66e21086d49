# What `cmake --install` puts where, and the Debian package CPack makes of it: the three programs
# in bin/ (the resource travels inside keldor), the manual pages, the README and the copyright.
# Nothing is stripped: stripping would cut the resource block off the end of keldor.

include(GNUInstallDirs)

install(TARGETS keldor siphonex GREP.COM RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/keldor.1 doc/GREP.COM.1 doc/siphonex.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md doc/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keldor)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "the Keldor developers")
set(CPACK_PACKAGE_CONTACT "the Keldor developers <maintainers@users.noreply.c-seed-9f21c24b.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "windowed text-mode front end for a grep tool")
set(CPACK_PACKAGE_DESCRIPTION
    "Keldor is a full-screen, windowed text-mode program for the terminal: fill in a
search dialog (search text, file masks, options) and the matching lines appear
in scrollable result windows on a desktop, with menus, a mouse and F1 help.

The package also holds GREP.COM, the fast parallel search tool that Keldor
runs, usable on its own from a shell, and siphonex, the filter that captures
its output.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES OFF)
include(CPack)
