# What `cmake --install` puts where, and the Debian package CPack makes of it: the three programs
# in bin/ (the resource travels inside keldor), the manual pages and the changelog gzipped, the
# README with its pictures, and the copyright. The package's programs are stripped; stripping
# drops the resource block behind keldor's image, so the block is appended again right after.

include(GNUInstallDirs)

install(TARGETS keldor siphonex GREP.COM RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(
      COMMAND \"$<TARGET_FILE:resource_builder>\" append \"${KELDOR_RESOURCE_FILE}\"
              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:keldor>\"
      RESULT_VARIABLE appended)
    if(NOT appended EQUAL 0)
      message(FATAL_ERROR \"the resource could not be appended to the stripped keldor\")
    endif()
  endif()")

# gzip -n: no name or time stamp in the header, so the same page gives the same bytes.
find_program(KELDOR_GZIP gzip REQUIRED)
set(KELDOR_GZIPPED ${CMAKE_BINARY_DIR}/gzipped)
set(KELDOR_GZIPPED_FILES)
foreach(source doc/keldor.1 doc/GREP.COM.1 doc/siphonex.1 doc/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${KELDOR_GZIPPED}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KELDOR_GZIPPED}
    COMMAND ${KELDOR_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/${source} > ${KELDOR_GZIPPED}/${name}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    VERBATIM)
  list(APPEND KELDOR_GZIPPED_FILES ${KELDOR_GZIPPED}/${name}.gz)
endforeach()
add_custom_target(keldor_gzipped_docs ALL DEPENDS ${KELDOR_GZIPPED_FILES})

install(FILES ${KELDOR_GZIPPED}/keldor.1.gz ${KELDOR_GZIPPED}/GREP.COM.1.gz
              ${KELDOR_GZIPPED}/siphonex.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md doc/copyright ${KELDOR_GZIPPED}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Beside the README as its links name them (doc/NAME.png).
install(FILES doc/keldor-search.png doc/keldor-dialog.png doc/keldor-help.png
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keldor)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "the Keldor developers")
set(CPACK_PACKAGE_CONTACT "Keldor maintainers <maintainers@users.noreply.c-seed-9f21c24b.example>")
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
set(CPACK_STRIP_FILES ON)
include(CPack)
