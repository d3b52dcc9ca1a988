# Shared set-up for every library, program and test of the suite.

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTOUIC ON)
set(CMAKE_AUTORCC ON)

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Network Concurrent Xml)
if(NOT TALVERO_NO_GUI)
  find_package(Qt5 5.15 REQUIRED COMPONENTS Gui Widgets Svg)
endif()
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

set(TALVERO_TEST_BIN_DIR "${CMAKE_BINARY_DIR}/tests-bin")

# ---- Build speed -------------------------------------------------------------
# Unity builds (TALVERO_UNITY, on by default) merge a target's sources into
# batches; the precompiled header cmake/TalveroPch.h spares each batch of a
# larger target the standard and Qt headers. Both apply to every target made
# by the helpers below, so a folder added later gets them without a line of
# its own. docs/build-time.md has the figures.
set(TALVERO_PCH_HEADER "${CMAKE_CURRENT_LIST_DIR}/TalveroPch.h")
set(TALVERO_PCH_MIN_UNITS 3 CACHE STRING
  "Smallest number of compiled units (unity batches or sources, and the moc unit) that gets a precompiled header")

# talvero_pch(<target> [GTEST])
# Gives <target> the suite's precompiled header if it compiles enough units
# for the header to pay for itself; GTEST adds GoogleTest and GoogleMock. The
# choice waits for the end of the calling CMakeLists.txt, so that sources and
# properties set after the target was made (UNITY_BUILD, AUTOMOC) count.
function(talvero_pch target)
  cmake_parse_arguments(A "GTEST" "" "" ${ARGN})
  if(TALVERO_PCH)
    # A deferred call reads variables when it runs: put the values in now.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _talvero_pch_apply [[${target}]] ${A_GTEST})")
  endif()
endfunction()

function(_talvero_pch_apply target gtest)
  get_target_property(sources ${target} SOURCES)
  set(units 0)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.(cpp|cc|cxx)$")
      math(EXPR units "${units} + 1")
    endif()
  endforeach()
  get_target_property(unity ${target} UNITY_BUILD)
  if(unity AND units GREATER 0)
    get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
    if(batch GREATER 0)
      math(EXPR units "(${units} + ${batch} - 1) / ${batch}")
    else()
      set(units 1)
    endif()
  endif()
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc)
    math(EXPR units "${units} + 1")
  endif()
  if(units LESS TALVERO_PCH_MIN_UNITS)
    return()
  endif()
  if(gtest)
    target_compile_definitions(${target} PRIVATE TALVERO_PCH_GTEST)
  endif()
  target_precompile_headers(${target} PRIVATE "${TALVERO_PCH_HEADER}")
endfunction()

# talvero_library(<name> SHARED|STATIC SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...]
#                 [PUBLIC_INCLUDES ...] [OUTPUT_SUBDIR dir] [PCH_FROM target])
# Adds the target and its namespaced alias Talvero::<name>. PCH_FROM shares
# the precompiled header of another target built with the same definitions
# (a family of small libraries, such as the client's areas, then builds it
# once); PCH_FROM <name> gives the target its own whatever its size.
function(talvero_library name type)
  cmake_parse_arguments(A "" "OUTPUT_SUBDIR;PCH_FROM" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;PUBLIC_INCLUDES" ${ARGN})
  add_library(${name} ${type} ${A_SOURCES})
  add_library(Talvero::${name} ALIAS ${name})
  if(A_PUBLIC_INCLUDES)
    target_include_directories(${name} PUBLIC ${A_PUBLIC_INCLUDES})
  endif()
  if(A_PUBLIC_LIBS)
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS})
  endif()
  if(A_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${A_PRIVATE_LIBS})
  endif()
  if(A_OUTPUT_SUBDIR)
    set_target_properties(${name} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY "${TALVERO_BIN_DIR}/${A_OUTPUT_SUBDIR}"
      RUNTIME_OUTPUT_DIRECTORY "${TALVERO_BIN_DIR}/${A_OUTPUT_SUBDIR}")
  endif()
  if(NOT A_PCH_FROM)
    talvero_pch(${name})
  elseif(TALVERO_PCH AND A_PCH_FROM STREQUAL name)
    target_precompile_headers(${name} PRIVATE "${TALVERO_PCH_HEADER}")
  elseif(TALVERO_PCH)
    target_precompile_headers(${name} REUSE_FROM ${A_PCH_FROM})
  endif()
endfunction()

# talvero_program(<name> SOURCES ... [LIBS ...] [OUTPUT_SUBDIR dir])
# A program lands in build/bin (or a subfolder such as Kolvex/ or Marquell/).
function(talvero_program name)
  cmake_parse_arguments(A "" "OUTPUT_SUBDIR" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
  if(A_OUTPUT_SUBDIR)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TALVERO_BIN_DIR}/${A_OUTPUT_SUBDIR}")
  endif()
  talvero_pch(${name})
endfunction()

# talvero_test(<name> [GUI|CORE] SOURCES ... [LIBS ...] [TIMEOUT s])
#   GUI : main creates a QApplication on the offscreen platform
#   CORE: main creates a QCoreApplication
#   neither: plain GoogleTest main
# Every test gets TALVERO_BIN_DIR and TALVERO_SOURCE_DIR as compile definitions.
function(talvero_test name)
  cmake_parse_arguments(A "GUI;CORE" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TALVERO_TEST_BIN_DIR}")
  target_compile_definitions(${name} PRIVATE
    TALVERO_BIN_DIR="${TALVERO_BIN_DIR}"
    TALVERO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(A_GUI)
    target_link_libraries(${name} PRIVATE Talvero::testmain_gui)
  elseif(A_CORE)
    target_link_libraries(${name} PRIVATE Talvero::testmain_core)
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock Threads::Threads ${A_LIBS})
  # The test code itself is built with -O1: it runs once per case, and GCC
  # takes about a third less time on the large test sources than with -O2.
  # The code under test keeps the build type's optimisation.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
  talvero_pch(${name} GTEST)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  _talvero_add_suites(${name} ${A_TIMEOUT})
endfunction()

# One ctest entry per GoogleTest suite of <target>, listed when ctest starts
# (and again whenever the program was rebuilt), by TalveroTestSuites.cmake.
set(TALVERO_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/TalveroTestSuites.cmake")
function(_talvero_add_suites target case_timeout)
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(program "$<TARGET_FILE:${target}>")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS [==[${program}]==])
  if(NOT EXISTS [==[${tests_file}]==]
     OR [==[${program}]==] IS_NEWER_THAN [==[${tests_file}]==]
     OR [==[${TALVERO_SUITES_SCRIPT}]==] IS_NEWER_THAN [==[${tests_file}]==])
    include([==[${TALVERO_SUITES_SCRIPT}]==])
    talvero_write_suites([==[${program}]==] [==[${tests_file}]==] ${case_timeout} [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  endif()
  include([==[${tests_file}]==])
else()
  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# ---- Fuzz targets in the test run ---------------------------------------------
# talvero_fuzz_replay(<target> SOURCES ... [LIBS ...] SEEDS <file or folder>...
#                     [ENVIRONMENT var=value...] [FIXTURES fixture...])
# The replay program of the libFuzzer target <target>_fuzz: its source (the
# LLVMFuzzerTestOneInput) built with the suite's own compiler and flags, with
# cmake/FuzzReplayMain.cpp for main, and the ctest entry
# "FuzzReplay.<target>" that runs it once over every seed. So every fuzz
# target builds and replays its seeds in every test run, not only where
# clang fuzzes (the fuzz folders' run.sh). Link the libraries the suite
# builds anyway rather than building the readers again. FIXTURES names the
# ctest fixtures that make seeds first. Test builds only.
set(TALVERO_FUZZ_REPLAY_MAIN "${CMAKE_CURRENT_LIST_DIR}/FuzzReplayMain.cpp")
function(talvero_fuzz_replay target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;SEEDS;ENVIRONMENT;FIXTURES" ${ARGN})
  if(NOT TALVERO_BUILD_TESTS OR TALVERO_FUZZ)
    return()
  endif()
  set(program ${target}_replay)
  add_executable(${program} ${A_SOURCES} "${TALVERO_FUZZ_REPLAY_MAIN}")
  target_link_libraries(${program} PRIVATE ${A_LIBS})
  # A sanitizer build replays under the options (and, for threads, the Qt
  # model) of the test programs.
  if(SANITIZE)
    target_link_libraries(${program} PRIVATE sanitizer_options)
  endif()
  set_target_properties(${program} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${TALVERO_TEST_BIN_DIR}"
    UNITY_BUILD OFF AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  add_test(NAME FuzzReplay.${target} COMMAND ${program} ${A_SEEDS})
  set(environment "QT_LOGGING_RULES=*=false" ${A_ENVIRONMENT})
  set_tests_properties(FuzzReplay.${target} PROPERTIES TIMEOUT 300 ENVIRONMENT "${environment}")
  if(A_FIXTURES)
    set_tests_properties(FuzzReplay.${target} PROPERTIES FIXTURES_REQUIRED "${A_FIXTURES}")
  endif()
endfunction()
