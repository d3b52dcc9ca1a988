# The rules of the client's areas (docs/architecture.md), apart from how an
# area's library is built, so that a small project can hold them to the test
# (tests/client/area-gate/). Set TALVERO_CLIENT_DIR (client/) and
# TALVERO_CLIENT_VIEWS (a folder of the build) before calling them.
set(TALVERO_AREA_GATE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/TalveroAreaGate.cmake")

# talvero_client_area_rules(<target> <area> [USES <area>...] [SOURCES ...])
# The include view of <target> (talvero_client_includes) and the gate that
# checks its sources' includes and pictures before they compile.
function(talvero_client_area_rules target area)
  cmake_parse_arguments(A "" "" "USES;SOURCES" ${ARGN})
  talvero_client_includes(${target} ${area} ${A_USES})
  talvero_client_gate(${target} ${area} ${A_USES} SOURCES ${A_SOURCES})
endfunction()

# talvero_client_includes(<target> <area> <used area>...)
# Areas include each other by path from client/ ("hub/CDataCenter.h"). The
# include folder of <target> is not client/ itself but a folder of the build
# that holds a link to <area> and one to each area it uses, and nothing
# else: an include of the shell, or of an area beside or above, fails to
# compile ("No such file or directory").
function(talvero_client_includes target area)
  set(view "${TALVERO_CLIENT_VIEWS}/${area}")
  set(seen ${area} ${ARGN})
  file(MAKE_DIRECTORY "${view}")
  file(GLOB present LIST_DIRECTORIES true RELATIVE "${view}" "${view}/*")
  foreach(name IN LISTS present)
    if(NOT name IN_LIST seen)
      file(REMOVE "${view}/${name}")
    endif()
  endforeach()
  foreach(name IN LISTS seen)
    if(NOT IS_DIRECTORY "${TALVERO_CLIENT_DIR}/${name}")
      message(FATAL_ERROR "The client area ${area} uses ${name}, which is no folder of client/")
    endif()
    set(link "${view}/${name}")
    if(IS_SYMLINK "${link}")
      file(READ_SYMLINK "${link}" current)
      if(NOT current STREQUAL "${TALVERO_CLIENT_DIR}/${name}")
        file(REMOVE "${link}")
      endif()
    endif()
    if(NOT EXISTS "${link}")
      file(CREATE_LINK "${TALVERO_CLIENT_DIR}/${name}" "${link}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE "${view}")
endfunction()

# talvero_client_gate(<target> <area> <used area>... SOURCES ...)
# The view stops "shell/X.h", but not an include that climbs out of it
# ("../shell/X.h" beside the including file, "hub/../shell/X.h" through a
# link), nor a picture that only an area above registers. A step before the
# target's sources compile (TalveroAreaGate.cmake) refuses both, naming the
# file and line; it runs again only when one of the files it read changed.
function(talvero_client_gate target area)
  cmake_parse_arguments(A "" "" "SOURCES" ${ARGN})
  set(sources)
  foreach(source IN LISTS A_SOURCES)
    get_filename_component(source "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND sources "${source}")
  endforeach()
  set(areas ${area} ${A_UNPARSED_ARGUMENTS})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_gate")
  get_target_property(autogen ${target} AUTOGEN_BUILD_DIR)
  if(NOT autogen)
    set(autogen "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen")
  endif()
  file(GENERATE OUTPUT "${base}.settings.cmake" CONTENT
"set(GATE_AREA [==[${area}]==])
set(GATE_AREAS [==[${areas}]==])
set(GATE_CLIENT_DIR [==[${TALVERO_CLIENT_DIR}]==])
set(GATE_VIEW [==[${TALVERO_CLIENT_VIEWS}/${area}]==])
set(GATE_SOURCES [==[${sources}]==])
set(GATE_INCLUDE_DIRS [==[$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>]==])
set(GATE_SYSTEM_DIRS [==[${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES}]==])
set(GATE_AUTOGEN_DIR [==[${autogen}]==])
set(GATE_SOURCE_DIR [==[${CMAKE_SOURCE_DIR}]==])
set(GATE_TREES [==[${CMAKE_SOURCE_DIR};${CMAKE_BINARY_DIR}]==])
set(GATE_PICTURE_FOLDER [==[:/picture/Resources/picture/]==])
set(GATE_STAMP [==[${base}.stamp]==])
set(GATE_DEPFILE [==[${base}.d]==])
")
  add_custom_command(OUTPUT "${base}.stamp"
    COMMAND "${CMAKE_COMMAND}" "-DGATE_SETTINGS=${base}.settings.cmake" -P "${TALVERO_AREA_GATE_SCRIPT}"
    DEPENDS "${TALVERO_AREA_GATE_SCRIPT}" "${base}.settings.cmake" ${sources}
    DEPFILE "${base}.d"
    COMMENT "Checking what the client area ${area} includes and shows"
    VERBATIM)
  target_sources(${target} PRIVATE "${base}.stamp")
endfunction()
