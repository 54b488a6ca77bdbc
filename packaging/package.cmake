# Installing and packaging: the man pages beside the program, regcat, the data
# files and the catalogue sources (installed by their own directories), and a
# Debian package of all of it under /usr from `cpack -G DEB`.
set(TRELKOVA_MAN_PAGES trelkova.1 regcat.1)
find_program(TRELKOVA_GZIP gzip)
set(TRELKOVA_INSTALLED_MAN_PAGES)
foreach(page IN LISTS TRELKOVA_MAN_PAGES)
  set(source ${CMAKE_SOURCE_DIR}/docs/man/${page})
  if(TRELKOVA_GZIP)
    # Debian installs its man pages compressed; -n keeps the archive reproducible.
    set(compressed ${CMAKE_BINARY_DIR}/share/man/man1/${page}.gz)
    add_custom_command(OUTPUT ${compressed}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/man/man1
      COMMAND ${TRELKOVA_GZIP} -9n -c ${source} > ${compressed}
      DEPENDS ${source}
      VERBATIM)
    list(APPEND TRELKOVA_INSTALLED_MAN_PAGES ${compressed})
  else()
    list(APPEND TRELKOVA_INSTALLED_MAN_PAGES ${source})
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${TRELKOVA_INSTALLED_MAN_PAGES})
install(FILES ${TRELKOVA_INSTALLED_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME trelkova)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "trelkova maintainers <trelkova@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Reference pages of three-terminal voltage regulators, and their catalogue tool")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# trelkova is one static executable; regcat needs the C and C++ run-times.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
set(CPACK_GENERATOR DEB)
include(CPack)

# The package test: cpack into a temporary folder, dpkg-deb -x into a root
# there, then the program and regcat run from that root.
if(TRELKOVA_TESTS)
  find_program(TRELKOVA_DPKG_DEB dpkg-deb)
  if(TRELKOVA_DPKG_DEB)
    add_test(NAME package_deb
      COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/package_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND}
              ${TRELKOVA_DPKG_DEB})
    set_tests_properties(package_deb PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
  endif()
endif()
