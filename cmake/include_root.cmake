# zrw_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...): puts on <target>'s include path a
# folder of the build tree that holds only links to the named folders of the source tree, so that
# "<folder>/<name>.h" resolves as it does from the source root and nothing else of the tree does. A
# target that must not reach the rest of the tree (a module, the SDK) gets this instead of the root.
function(zrw_include_root target scope)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "zrw_include_root: '${folder}' is not a folder of the source tree.")
    endif()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()
