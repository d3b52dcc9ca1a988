# Run by ctest before the tests (see talvero_test in Talvero.cmake): lists the
# cases of one GoogleTest program and writes one ctest entry per test suite.
# Each program start loads the Qt, media and platform libraries, which costs
# more than most cases take, so a suite's cases share one start.
#
# Each case keeps its own time-out: a suite gets the sum of its cases'.

function(talvero_write_suites program tests_file case_timeout working_dir)
  execute_process(
    COMMAND "${program}" --gtest_list_tests
    WORKING_DIRECTORY "${working_dir}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${program} failed (${result}):\n${listing}")
  endif()

  # A suite line is "Name." (a typed suite adds "  # TypeParam = ..."), a case
  # line starts with two spaces. Semicolons and brackets never occur in names.
  string(REPLACE ";" "," listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite} 0)
    elseif(line MATCHES "^  [^ ]" AND NOT suite STREQUAL "")
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
  endforeach()

  set(script "")
  foreach(suite IN LISTS suites)
    set(cases ${cases_${suite}})
    math(EXPR timeout "${case_timeout} * ${cases}")
    string(APPEND script
      "add_test([==[${suite}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES"
      " WORKING_DIRECTORY [==[${working_dir}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen"
      " TIMEOUT ${timeout}"
      # Larger suites start first, so that two-core runs do not end on one.
      " COST ${cases})\n")
    if(cases EQUAL 1)
      # A suite of one skipped case shows as skipped, as a case of its own did.
      string(APPEND script
        "set_tests_properties([==[${suite}]==] PROPERTIES SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==])\n")
    endif()
  endforeach()
  file(WRITE "${tests_file}" "${script}")
endfunction()
