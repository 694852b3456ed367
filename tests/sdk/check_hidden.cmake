# Fails unless building each of TARGETS in BUILD fails because the matching one of HEADERS (;-lists
# of one length) is not found:
#   cmake -DBUILD=build -DTARGETS="a;b" -DHEADERS="x/a.h;y/b.h" -P check_hidden.cmake
foreach(target header IN ZIP_LISTS TARGETS HEADERS)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${target}
                  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT failed)
    message(FATAL_ERROR "A module built with zrw_sdk can include '${header}' (${target} built).")
  endif()
  # GCC's and clang's words for an include that is not on the path.
  string(FIND "${output}" "${header}: No such file or directory" gcc_not_found)
  string(FIND "${output}" "'${header}' file not found" clang_not_found)
  if(gcc_not_found EQUAL -1 AND clang_not_found EQUAL -1)
    message(FATAL_ERROR "${target} failed, but not for want of '${header}':\n${output}")
  endif()
  message(STATUS "A module built with zrw_sdk cannot include '${header}'.")
endforeach()
