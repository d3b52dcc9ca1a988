# The gate of a client area, run as a build step of the area's library
# (cmake -DGATE_SETTINGS=<file> -P TalveroAreaGate.cmake; the settings file is
# written by talvero_client_area_rules, cmake/TalveroClientAreas.cmake).
#
# Includes. The area's include folder holds links to the folders it may use,
# so "shell/X.h" does not compile in a lower area; but a quoted include is
# first looked for beside the including file, and ".." after a link climbs out
# of the link's target ("../shell/X.h", "hub/../shell/X.h"). Here every
# include of the area's files is looked up the way the compiler looks it up
# (the including file's folder for a quoted include, the generated headers'
# folder, the target's include folders, the compiler's own), and each file
# it finds in the source or build tree must lie in a folder the area may
# use. An include through a macro cannot be followed and is refused. The
# area's own headers that its files include are checked too, listed or not.
#
# Pictures. Each picture path an area's sources and forms name (":/..."
# paths, and bare "name.png" texts in code, which the client joins to its
# picture folder) must be registered by a .qrc of the area or of an area it
# uses; a picture that only another area registers would show blank
# whenever that area's resources were not registered first.
#
# Every refusal is printed as "<file>:<line>: error: ..."; the step then
# fails, and the area is not built.

cmake_minimum_required(VERSION 3.25)

if(NOT GATE_SETTINGS)
  message(FATAL_ERROR "TalveroAreaGate.cmake needs -DGATE_SETTINGS=<file>")
endif()
include("${GATE_SETTINGS}")

set(gate_failures 0)

# The folders of the area and of the areas it uses, as real paths.
set(gate_area_roots)
file(GLOB gate_links LIST_DIRECTORIES true "${GATE_VIEW}/*")
foreach(link IN LISTS gate_links)
  file(REAL_PATH "${link}" real)
  list(APPEND gate_area_roots "${real}")
endforeach()
file(REAL_PATH "${GATE_VIEW}/${GATE_AREA}" gate_own_root)

# Where a found file may lie: the areas' folders, the other include folders
# of the target (the libraries it links publish them) and its generated
# headers. Files outside the source and build trees (the system's) are not
# judged.
set(gate_allowed ${gate_area_roots})
set(gate_search "${GATE_AUTOGEN_DIR}/include")
foreach(dir IN LISTS GATE_INCLUDE_DIRS)
  if(dir STREQUAL GATE_VIEW)
    list(APPEND gate_search "${dir}")
  elseif(EXISTS "${dir}")
    file(REAL_PATH "${dir}" real)
    list(APPEND gate_allowed "${real}")
    list(APPEND gate_search "${dir}")
  endif()
endforeach()
list(APPEND gate_search ${GATE_SYSTEM_DIRS})
list(REMOVE_DUPLICATES gate_search)
file(REAL_PATH "${GATE_AUTOGEN_DIR}" real)
list(APPEND gate_allowed "${real}")
set(gate_trees)
foreach(tree IN LISTS GATE_TREES)
  file(REAL_PATH "${tree}" real)
  list(APPEND gate_trees "${real}")
endforeach()

function(gate_under path roots out)
  foreach(root IN LISTS roots)
    string(LENGTH "${root}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${root}/")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# The file a path names, its ".." taken after the links before it, as the
# system takes them (file(REAL_PATH) would drop "link/.." first).
function(gate_physical path out)
  string(REPLACE "/" ";" parts "${path}")
  set(current "")
  foreach(part IN LISTS parts)
    if(part STREQUAL "" OR part STREQUAL ".")
      continue()
    elseif(part STREQUAL "..")
      file(REAL_PATH "${current}/" current)
      get_filename_component(current "${current}" DIRECTORY)
    else()
      string(APPEND current "/${part}")
    endif()
  endforeach()
  file(REAL_PATH "${current}" current)
  set(${out} "${current}" PARENT_SCOPE)
endfunction()

function(gate_shown path out)
  file(RELATIVE_PATH relative "${GATE_SOURCE_DIR}" "${path}")
  if(relative MATCHES "^\\.\\./")
    set(relative "${path}")
  endif()
  set(${out} "${relative}" PARENT_SCOPE)
endfunction()

# The line of `file` where `text` first stands (1 when it is not found).
function(gate_line file text out)
  file(READ "${file}" content)
  string(FIND "${content}" "${text}" position)
  set(line 1)
  if(position GREATER 0)
    string(SUBSTRING "${content}" 0 ${position} before)
    string(REGEX REPLACE "[^\n]" "" newlines "${before}")
    string(LENGTH "${newlines}" count)
    math(EXPR line "${count} + 1")
  endif()
  set(${out} ${line} PARENT_SCOPE)
endfunction()

macro(gate_refuse file text why)
  gate_line("${file}" "${text}" gate_at)
  gate_shown("${file}" gate_where)
  message("${gate_where}:${gate_at}: error: ${why}")
  math(EXPR gate_failures "${gate_failures} + 1")
endmacro()

string(REPLACE ";" ", " gate_may_use "${GATE_AREAS}")

# ---- Includes -------------------------------------------------------------
set(gate_queue ${GATE_SOURCES})
set(gate_scanned)
while(gate_queue)
  list(POP_FRONT gate_queue source)
  list(APPEND gate_scanned "${source}")
  get_filename_component(here "${source}" DIRECTORY)
  if(source MATCHES "\\.ui$")
    # uic writes the forms' headers into the generated headers' folder.
    set(here "${GATE_AUTOGEN_DIR}/include")
    file(STRINGS "${source}" lines REGEX "<(header|include)[^>]*>[^<]+</(header|include)>")
    set(written)
    foreach(line IN LISTS lines)
      string(REGEX MATCHALL "<(header|include)[^>]*>[^<]+</" found "${line}")
      foreach(one IN LISTS found)
        string(REGEX REPLACE "^<[^>]*>([^<]+)</$" "\"\\1\"" one "${one}")
        list(APPEND written "${one}")
      endforeach()
    endforeach()
  elseif(source MATCHES "\\.(h|hh|hpp|hxx|c|cc|cpp|cxx|inl|ipp)$")
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
    set(written)
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*#[ \t]*include(_next)?[ \t]*([\"<][^\">]*[\">])")
        list(APPEND written "${CMAKE_MATCH_2}")
      else()
        string(STRIP "${line}" line)
        gate_refuse("${source}" "${line}"
          "an include through a macro cannot be checked against what ${GATE_AREA} may use; write the path")
      endif()
    endforeach()
  else()
    continue()
  endif()
  foreach(include IN LISTS written)
    string(SUBSTRING "${include}" 0 1 opening)
    string(LENGTH "${include}" length)
    math(EXPR length "${length} - 2")
    string(SUBSTRING "${include}" 1 ${length} name)
    if(NOT name MATCHES "(^|/)\\.\\.(/|$)" AND NOT IS_ABSOLUTE "${name}")
      # A path that does not climb stays below the folder it is found in,
      # and every folder searched is one the area may use or the system's.
      # Only the area's own headers are followed, listed or not.
      foreach(candidate "${here}/${name}" "${GATE_VIEW}/${name}")
        if(candidate IN_LIST gate_scanned OR candidate IN_LIST gate_queue)
          continue()
        endif()
        if(EXISTS "${candidate}" AND NOT IS_DIRECTORY "${candidate}")
          file(REAL_PATH "${candidate}" found)
          string(FIND "${found}" "${gate_own_root}/" at)
          if(at EQUAL 0 AND NOT found IN_LIST gate_scanned AND NOT found IN_LIST gate_queue)
            list(APPEND gate_queue "${found}")
          endif()
        endif()
      endforeach()
      continue()
    endif()
    set(candidates)
    if(IS_ABSOLUTE "${name}")
      set(candidates "${name}")
    else()
      set(folders ${gate_search})
      if(opening STREQUAL "\"")
        list(PREPEND folders "${here}")
      endif()
      foreach(folder IN LISTS folders)
        list(APPEND candidates "${folder}/${name}")
      endforeach()
    endif()
    foreach(candidate IN LISTS candidates)
      if(NOT EXISTS "${candidate}" OR IS_DIRECTORY "${candidate}")
        continue()
      endif()
      gate_physical("${candidate}" found)
      gate_under("${found}" "${gate_trees}" ours)
      if(NOT ours)
        continue()
      endif()
      gate_under("${found}" "${gate_allowed}" allowed)
      if(NOT allowed)
        gate_shown("${found}" shown)
        gate_refuse("${source}" "${name}"
          "#include ${include} reaches ${shown}, outside the folders ${GATE_AREA} may include (${gate_may_use} and the include folders of what it links)")
        break()
      endif()
      gate_under("${found}" "${gate_own_root}" own)
      if(own AND NOT found IN_LIST gate_scanned AND NOT found IN_LIST gate_queue)
        list(APPEND gate_queue "${found}")
      endif()
    endforeach()
  endforeach()
endwhile()

# ---- Pictures -------------------------------------------------------------
# Every picture each .qrc of the client registers, and those the area reaches.
file(GLOB_RECURSE gate_qrcs "${GATE_CLIENT_DIR}/*.qrc")
set(gate_registered)
set(gate_reachable)
foreach(qrc IN LISTS gate_qrcs)
  file(REAL_PATH "${qrc}" real)
  gate_under("${real}" "${gate_area_roots}" reachable)
  file(STRINGS "${qrc}" lines REGEX "<qresource|<file" ENCODING UTF-8)
  set(prefix "")
  foreach(line IN LISTS lines)
    if(line MATCHES "<qresource[^>]*prefix=\"([^\"]*)\"")
      set(prefix "${CMAKE_MATCH_1}")
    elseif(line MATCHES "<qresource")
      set(prefix "")
    endif()
    if(line MATCHES "<file[^>]*alias=\"([^\"]+)\"")
      set(name "${CMAKE_MATCH_1}")
    elseif(line MATCHES "<file[^>]*>([^<]+)</file>")
      set(name "${CMAKE_MATCH_1}")
    else()
      continue()
    endif()
    string(REGEX REPLACE "/+" "/" path ":/${prefix}/${name}")
    list(APPEND gate_registered "${path}")
    if(reachable)
      list(APPEND gate_reachable "${path}")
    endif()
  endforeach()
endforeach()

foreach(source IN LISTS gate_scanned)
  if(NOT source MATCHES "\\.(ui|h|hh|hpp|hxx|c|cc|cpp|cxx|inl|ipp)$")
    continue()
  endif()
  file(STRINGS "${source}" lines REGEX "\\.(png|svg|gif|jpg)" ENCODING UTF-8)
  set(named)
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL ":/[^\"' \t()\\;%<>]+\\.(png|svg|gif|jpg)" whole "${line}")
    list(APPEND named ${whole})
    if(NOT source MATCHES "\\.ui$")
      string(REGEX MATCHALL "\"[^\"/: \t%\\<>]+\\.(png|svg|gif|jpg)\"" bare "${line}")
      foreach(one IN LISTS bare)
        string(REGEX REPLACE "^\"(.*)\"$" "\\1" one "${one}")
        list(APPEND named "${GATE_PICTURE_FOLDER}${one}")
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES named)
  foreach(path IN LISTS named)
    if(path IN_LIST gate_registered AND NOT path IN_LIST gate_reachable)
      string(REGEX REPLACE "^.*/" "" name "${path}")
      gate_refuse("${source}" "${name}"
        "${path} is registered only by areas that ${GATE_AREA} may not use (it may use ${gate_may_use}); move the picture down to the floor that needs it")
    endif()
  endforeach()
endforeach()

if(gate_failures GREATER 0)
  message(FATAL_ERROR "The client area ${GATE_AREA} leaves the folders it may use (docs/architecture.md)")
endif()

# What the check read, for the build to run it again when one of them changes.
set(depends "${GATE_STAMP}:")
foreach(file IN LISTS gate_scanned gate_qrcs)
  string(REPLACE " " "\\ " file "${file}")
  string(APPEND depends " \\\n  ${file}")
endforeach()
file(WRITE "${GATE_DEPFILE}" "${depends}\n")
file(TOUCH "${GATE_STAMP}")
