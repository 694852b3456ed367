# The packages of `cpack` (scripts/package): zrw's .deb (the program, its runtime, modules, examples and
# catalogs: the install component zrw), zrw-dev's (the module SDK: the component dev) and a .tar.gz of
# the whole installed tree. The .deb's dependencies are computed from the binaries (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME zrw)
set(CPACK_PACKAGE_VENDOR zrw)
set(ZRW_PACKAGE_CONTACT "zrw maintainers <zrw@example.org>" CACHE STRING "The Maintainer of zrw's .deb packages")
set(CPACK_PACKAGE_CONTACT ${ZRW_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Its runtime library is zrw's own, in the package itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/bin)
set(CPACK_DEBIAN_ZRW_PACKAGE_NAME zrw)
set(CPACK_DEBIAN_ZRW_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_ZRW_DESCRIPTION "runs payroll report modules on SQLite and PostgreSQL
zrw loads a report module, runs its report definition on a SQLite file or a
PostgreSQL server and writes the pages as text, PDF or XLSX; it checks the
printed figures against the database and serves the reports in a browser.")
set(CPACK_DEBIAN_DEV_PACKAGE_NAME zrw-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "zrw (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEV_DESCRIPTION "module SDK of zrw, the payroll report host
The headers, the registration unit, a CMake package (find_package(zrw)) and a
pkg-config file to build report modules for zrw outside its source tree.")

# Each package's copyright and changelog (compressed as Debian keeps them).
find_program(ZRW_GZIP gzip REQUIRED)
foreach(component IN ITEMS zrw dev)
  string(TOUPPER ${component} upper)
  set(ZRW_PACKAGE ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  set(folder ${PROJECT_BINARY_DIR}/packaging/${ZRW_PACKAGE})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/packaging/changelog.in ${folder}/changelog @ONLY)
  add_custom_command(OUTPUT ${folder}/changelog.gz
                     COMMAND ${ZRW_GZIP} -9nf --keep ${folder}/changelog
                     DEPENDS ${folder}/changelog)
  add_custom_target(zrw_changelog_${component} ALL DEPENDS ${folder}/changelog.gz)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/packaging/copyright ${folder}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${ZRW_PACKAGE} COMPONENT ${component})
endforeach()

include(CPack)
