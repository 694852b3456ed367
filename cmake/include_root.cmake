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

# Fails the configuration when a target of `directory` or below publishes the source root (in its
# INTERFACE_INCLUDE_DIRECTORIES): its users, a module among them, could then include any file of the
# tree. A target's own sources include from the root through include_directories() instead.
function(zrw_refuse_published_source_root directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(published ${target} INTERFACE_INCLUDE_DIRECTORIES)
    if(published AND "${PROJECT_SOURCE_DIR}" IN_LIST published)
      message(FATAL_ERROR "The target ${target} publishes the source root as an include folder: give its "
                          "users what they may include with zrw_include_root, its own sources the root "
                          "with include_directories.")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    zrw_refuse_published_source_root(${subdirectory})
  endforeach()
endfunction()
