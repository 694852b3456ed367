# A copy of the employee list's module, built against the installed module SDK.
cmake_minimum_required(VERSION 3.25)
project(listafunc_outside LANGUAGES CXX)
find_package(zrw 1 REQUIRED)
zrw_add_report_module(listafunc SOURCES
  examples/lista-funcionarios/module/lista_funcionarios_module.cpp
  examples/lista-funcionarios/module/lista_funcionarios.cpp)
target_include_directories(listafunc PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
