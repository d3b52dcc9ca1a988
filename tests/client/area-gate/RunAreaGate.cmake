# Builds the area tags/ of the fixture (a client of hub/, tags/ and shell/
# and a core with a public and an inner folder, under the suite's area rules)
# once per case, with one include or picture planted in it, and checks that
# the build passes or fails at the planted line.
#
#   cmake -DFIXTURE=<fixture> -DWORK=<scratch folder> -DTALVERO_CMAKE_DIR=<cmake/>
#         -DGENERATOR=<generator> -DCXX=<compiler> -P RunAreaGate.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var FIXTURE WORK TALVERO_CMAKE_DIR GENERATOR CXX)
  if(NOT ${var})
    message(FATAL_ERROR "RunAreaGate.cmake needs -D${var}=")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(COPY "${FIXTURE}/" DESTINATION "${WORK}/src")
set(tags "${WORK}/src/client/tags")
file(READ "${tags}/Planted.cpp" plain_source)
file(READ "${tags}/Planted.ui" plain_form)

execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${WORK}/src" -B "${WORK}/build" -G "${GENERATOR}"
    "-DCMAKE_CXX_COMPILER=${CXX}" "-DTALVERO_CMAKE_DIR=${TALVERO_CMAKE_DIR}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The fixture does not configure:\n${output}")
endif()

set(failed 0)
# gate_case(<name> [SOURCE <text of tags/Planted.cpp>] [FORM <text of tags/Planted.ui>]
#           [HEADER <text of tags/Unlisted.h>] BUILDS | FAILS <regex of the error>)
# (The texts are read argument by argument, so that their semicolons stay.)
function(gate_case name)
  set(source "${plain_source}")
  set(form "${plain_form}")
  set(header)
  set(builds FALSE)
  set(fails)
  set(key)
  math(EXPR last "${ARGC} - 1")
  foreach(i RANGE 1 ${last})
    set(value "${ARGV${i}}")
    if(key STREQUAL "SOURCE")
      set(source "${value}")
    elseif(key STREQUAL "FORM")
      set(form "${value}")
    elseif(key STREQUAL "HEADER")
      set(header "${value}")
    elseif(key STREQUAL "FAILS")
      set(fails "${value}")
    elseif(value STREQUAL "BUILDS")
      set(builds TRUE)
    endif()
    if(key)
      set(key)
    elseif(value MATCHES "^(SOURCE|FORM|HEADER|FAILS)$")
      set(key "${value}")
    endif()
  endforeach()
  file(WRITE "${tags}/Planted.cpp" "${source}")
  file(WRITE "${tags}/Planted.ui" "${form}")
  file(REMOVE "${tags}/Unlisted.h")
  if(header)
    file(WRITE "${tags}/Unlisted.h" "${header}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}/build" --target TalveroCS-tags
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(builds AND NOT result EQUAL 0)
    message("FAILED ${name}: the area does not build:\n${output}")
  elseif(fails AND result EQUAL 0)
    message("FAILED ${name}: the area builds")
  elseif(fails AND NOT output MATCHES "${fails}")
    message("FAILED ${name}: no error matching ${fails}:\n${output}")
  else()
    message("ok ${name}")
    return()
  endif()
  math(EXPR count "${failed} + 1")
  set(failed ${count} PARENT_SCOPE)
endfunction()

# Includes. The fixture's own includes ("Tag.h", "hub/Hub.h") pass in every case.
set(inc "#include \"Tag.h\"\n")
gate_case("an include of the area's own and of a used area builds"
  SOURCE "${inc}#include \"hub/Hub.h\"\n#include \"CorePublic.h\"\nint planted = hubValue();\n" BUILDS)
gate_case("a climb that stays in a used area builds"
  SOURCE "${inc}#include \"../hub/Hub.h\"\nint planted = hubValue();\n" BUILDS)
gate_case("the shell by its path fails to compile"
  SOURCE "${inc}#include \"shell/Shell.h\"\n"
  FAILS "client/tags/Planted\\.cpp:2:[0-9]+: fatal error: shell/Shell\\.h: No such file")
gate_case("the shell beside the including file fails"
  SOURCE "${inc}#include \"../shell/Shell.h\"\n"
  FAILS "client/tags/Planted\\.cpp:2: error: #include \"\\.\\./shell/Shell\\.h\" reaches client/shell/Shell\\.h")
gate_case("the shell through a used area's link fails"
  SOURCE "${inc}#include \"hub/../shell/Shell.h\"\n"
  FAILS "client/tags/Planted\\.cpp:2: error: #include \"hub/\\.\\./shell/Shell\\.h\" reaches client/shell/Shell\\.h")
gate_case("the shell through the shell's own view fails"
  SOURCE "${inc}#include \"../shell/shell/Shell.h\"\n"
  FAILS "client/tags/Planted\\.cpp:2: error: #include \"\\.\\./shell/shell/Shell\\.h\" reaches client/shell/Shell\\.h")
gate_case("the shell by a path between angle brackets fails"
  SOURCE "${inc}\n#include <hub/../shell/Shell.h>\n"
  FAILS "client/tags/Planted\\.cpp:3: error: #include <hub/\\.\\./shell/Shell\\.h> reaches client/shell/Shell\\.h")
gate_case("an inner folder of the core fails"
  SOURCE "${inc}#include \"../../core/transport/CoreInner.h\"\n"
  FAILS "client/tags/Planted\\.cpp:2: error: #include \"\\.\\./\\.\\./core/transport/CoreInner\\.h\" reaches core/transport/CoreInner\\.h")
gate_case("an include through a macro fails"
  SOURCE "${inc}#define PLANTED \"../shell/Shell.h\"\n#include PLANTED\n"
  FAILS "client/tags/Planted\\.cpp:3: error: an include through a macro")
gate_case("a climb in an unlisted header of the area fails at the header"
  SOURCE "${inc}#include \"Unlisted.h\"\n" HEADER "#pragma once\n\n#include \"../shell/Shell.h\"\n"
  FAILS "client/tags/Unlisted\\.h:3: error: #include \"\\.\\./shell/Shell\\.h\" reaches client/shell/Shell\\.h")
gate_case("a form's widget header of the shell fails"
  FORM "<ui version=\"4.0\">\n <customwidgets>\n  <customwidget>\n   <header>hub/../shell/Shell.h</header>\n  </customwidget>\n </customwidgets>\n</ui>\n"
  FAILS "client/tags/Planted\\.ui:4: error: #include \"hub/\\.\\./shell/Shell\\.h\" reaches client/shell/Shell\\.h")

# Pictures. hub.png is the hub's, tag.png the area's own (by its alias),
# shell.png and logo.svg only the shell's; other.png no area's (the library's
# pictures come from elsewhere).
gate_case("pictures of the area, of a used area and of no area build"
  SOURCE "const char *a = \":/picture/Resources/picture/hub.png\";\nconst char *b = \"tag.png\";\nconst char *c = \":/GuiPublic/other.png\";\n"
  FORM "<ui version=\"4.0\">\n <property><string>image: url(:/picture/Resources/picture/tag.png);</string></property>\n</ui>\n"
  BUILDS)
gate_case("a picture only the shell registers, by its path, fails"
  SOURCE "const char *a = \"tag.png\";\nconst char *b = \":/picture/Resources/picture/shell.png\";\n"
  FAILS "client/tags/Planted\\.cpp:2: error: :/picture/Resources/picture/shell\\.png is registered only by areas that tags may not use")
gate_case("a picture only the shell registers, by its bare name, fails"
  SOURCE "\nconst char *icon = \"shell.png\";\n"
  FAILS "client/tags/Planted\\.cpp:2: error: :/picture/Resources/picture/shell\\.png is registered only")
gate_case("a picture under another prefix of the shell, in a form, fails"
  FORM "<ui version=\"4.0\">\n <property>\n  <string>image: url(:/shell/logo.svg);</string>\n </property>\n</ui>\n"
  FAILS "client/tags/Planted\\.ui:3: error: :/shell/logo\\.svg is registered only")

if(failed GREATER 0)
  message(FATAL_ERROR "${failed} case(s) of the area gate failed")
endif()
