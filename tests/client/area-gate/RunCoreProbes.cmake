# Builds each probe of core-probes/ as a user of the core library would
# (linked to Talvero::TalveroCore alone): the public one must compile, each
# include of an inner folder must not.
#
#   cmake -DBUILD_DIR=<build> -DPUBLIC=<target> -DINNER=<target;...> -P RunCoreProbes.cmake
cmake_minimum_required(VERSION 3.25)
set(failed 0)
foreach(target IN LISTS PUBLIC INNER)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target ${target}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(target IN_LIST PUBLIC AND NOT result EQUAL 0)
    message("FAILED ${target}: the public headers do not compile:\n${output}")
    math(EXPR failed "${failed} + 1")
  elseif(target IN_LIST INNER AND (result EQUAL 0 OR NOT output MATCHES "No such file or directory"))
    message("FAILED ${target}: a user of the core reaches its inner folder:\n${output}")
    math(EXPR failed "${failed} + 1")
  else()
    message("ok ${target}")
  endif()
endforeach()
if(failed GREATER 0)
  message(FATAL_ERROR "${failed} probe(s) of the core's published folders failed")
endif()
