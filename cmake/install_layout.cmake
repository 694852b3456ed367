# Where `cmake --install` puts zrw, the usual layout (GNUInstallDirs) with folders of zrw's own: the
# runtime in a private library folder (no other program links it), the modules in one below it, the
# example reports under the data folder. Every installed file finds the others relative to its own
# place, so that the tree works wherever it is extracted.
include(GNUInstallDirs)
# What is installed without a component of its own is zrw's package; the SDK's is dev.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME zrw)
set(ZRW_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/zrw)
set(ZRW_INSTALL_MODULEDIR ${ZRW_INSTALL_PRIVATE_LIBDIR}/modules)
set(ZRW_INSTALL_EXAMPLEDIR ${CMAKE_INSTALL_DATADIR}/zrw/examples)

# zrw_install_path_from(<variable> <from> <to>): the path from the installed folder <from> to <to>,
# both relative to the prefix, in <variable>.
function(zrw_install_path_from variable from to)
  file(RELATIVE_PATH path /prefix/${from} /prefix/${to})
  set(${variable} ${path} PARENT_SCOPE)
endfunction()

zrw_install_path_from(ZRW_BIN_TO_RUNTIME ${CMAKE_INSTALL_BINDIR} ${ZRW_INSTALL_PRIVATE_LIBDIR})
zrw_install_path_from(ZRW_BIN_TO_MODULES ${CMAKE_INSTALL_BINDIR} ${ZRW_INSTALL_MODULEDIR})
zrw_install_path_from(ZRW_BIN_TO_LOCALE ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LOCALEDIR})
zrw_install_path_from(ZRW_BIN_TO_PREFIX ${CMAKE_INSTALL_BINDIR} .)
zrw_install_path_from(ZRW_BIN_TO_EXAMPLES ${CMAKE_INSTALL_BINDIR} ${ZRW_INSTALL_EXAMPLEDIR})
# The system's configuration beside the tree (<prefix>/etc; /etc when the prefix is /usr, as zrw sees it).
zrw_install_path_from(ZRW_BIN_TO_SYSCONFDIR ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_SYSCONFDIR})
zrw_install_path_from(ZRW_MODULES_TO_RUNTIME ${ZRW_INSTALL_MODULEDIR} ${ZRW_INSTALL_PRIVATE_LIBDIR})
