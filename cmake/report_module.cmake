# zrw_add_report_module(NAME SOURCES <files> LIBRARIES <targets>): the loadable module lib<NAME>.so
# (<NAME>.dll on Windows), built with the SDK (zrw::sdk) and the registration unit (zrw::base_dll_reg),
# exporting Imprimir and ClassDll and nothing else. SOURCES must hold the module's initialisation (the
# static object that sets FClassDll). The same function in the tree and in the installed CMake package
# (find_package(zrw)): ZRW_REPORT_MODULE_EXPORTS names the export list (.map, and .def on Windows).
function(zrw_add_report_module name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBRARIES")
  add_library(${name} MODULE ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zrw::sdk zrw::base_dll_reg ${ARG_LIBRARIES})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    target_sources(${name} PRIVATE ${ZRW_REPORT_MODULE_EXPORTS}.def)
    target_link_options(${name} PRIVATE "LINKER:--disable-stdcall-fixup")
  else()
    target_link_options(${name} PRIVATE "LINKER:--version-script=${ZRW_REPORT_MODULE_EXPORTS}.map" "LINKER:--no-undefined")
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${ZRW_REPORT_MODULE_EXPORTS}.map)
  endif()
endfunction()
