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

# talvero_library(<name> SHARED|STATIC SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...]
#                 [PUBLIC_INCLUDES ...] [OUTPUT_SUBDIR dir])
# Adds the target and its namespaced alias Talvero::<name>.
function(talvero_library name type)
  cmake_parse_arguments(A "" "OUTPUT_SUBDIR" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;PUBLIC_INCLUDES" ${ARGN})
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
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${A_TIMEOUT})
endfunction()
