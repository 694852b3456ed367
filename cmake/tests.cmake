# How the suite registers its GoogleTest programs (included with GoogleTest's module, before tests/).
#
#   zrw_add_tests(NAME... LINK target... [DEPENDS target...] [DEFINITIONS definition...]
#                 [PROPERTIES property value...])
#
# Each NAME is a program built from NAME.cpp of the calling folder, linked with LINK and GoogleTest's
# main; DEPENDS are what it runs rather than links (zrw, a module), built before it. Every test of the
# program is registered with ctest under its own name, with the test properties PROPERTIES.
function(zrw_add_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "LINK;DEPENDS;DEFINITIONS;PROPERTIES")
  foreach(test IN LISTS arg_UNPARSED_ARGUMENTS)
    add_executable(${test} ${test}.cpp)
    target_link_libraries(${test} PRIVATE ${arg_LINK} GTest::gmock GTest::gtest_main)
    if(arg_DEFINITIONS)
      target_compile_definitions(${test} PRIVATE ${arg_DEFINITIONS})
    endif()
    if(arg_DEPENDS)
      add_dependencies(${test} ${arg_DEPENDS})
    endif()
    if(arg_PROPERTIES)
      gtest_discover_tests(${test} NO_PRETTY_VALUES PROPERTIES ${arg_PROPERTIES})
    else()
      gtest_discover_tests(${test} NO_PRETTY_VALUES)
    endif()
  endforeach()
endfunction()
