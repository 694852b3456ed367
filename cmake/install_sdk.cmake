# The module SDK as installed, for modules built outside this tree: the host/ headers and the
# registration unit's under include/zrw, the registration unit as a static library beside the runtime,
# the CMake package (find_package(zrw): zrw::sdk, zrw::base_dll_reg, zrw_add_report_module) and a
# pkg-config file (zrw). Both find the rest relative to their own place.
set(ZRW_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/zrw)
set(ZRW_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zrw)
set(ZRW_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/host DESTINATION ${ZRW_INSTALL_INCLUDEDIR} COMPONENT dev FILES_MATCHING PATTERN "*.h")
install(FILES ${PROJECT_SOURCE_DIR}/module/zrw_base_dll_reg.h DESTINATION ${ZRW_INSTALL_INCLUDEDIR}/module COMPONENT dev)
install(TARGETS zrw_base_dll_reg ARCHIVE DESTINATION ${ZRW_INSTALL_PRIVATE_LIBDIR} COMPONENT dev)

zrw_install_path_from(ZRW_CMAKE_TO_PREFIX ${ZRW_INSTALL_CMAKEDIR} .)
zrw_install_path_from(ZRW_PKGCONFIG_TO_PREFIX ${ZRW_INSTALL_PKGCONFIGDIR} .)
configure_file(${CMAKE_CURRENT_LIST_DIR}/sdk/zrwConfig.cmake.in ${PROJECT_BINARY_DIR}/sdk/zrwConfig.cmake @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/sdk/zrw.pc.in ${PROJECT_BINARY_DIR}/sdk/zrw.pc @ONLY)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/sdk/zrwConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/sdk/zrwConfig.cmake ${PROJECT_BINARY_DIR}/sdk/zrwConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/report_module.cmake ${ZRW_REPORT_MODULE_EXPORTS}.map
        DESTINATION ${ZRW_INSTALL_CMAKEDIR} COMPONENT dev)
install(FILES ${PROJECT_BINARY_DIR}/sdk/zrw.pc DESTINATION ${ZRW_INSTALL_PKGCONFIGDIR} COMPONENT dev)
