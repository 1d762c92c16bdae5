# Checks every C++ file of a tree against the layers' one-way rule in layers.cmake:
#   cmake -DROOT=<top of the tree> -P cmake/check_include_directions.cmake
# A file may include what the row of its part names (the longest part that holds it),
# and, on the Qt side only, Qt's headers and platform/qt. An include of ours is found
# beside the including file or from the top of the tree; one that climbs with ".." is
# refused, since includes are written from the top. A file in a part that has no row is
# refused too, so a new folder must say what it may see. Build trees (folders with a
# CMakeCache.txt) and hidden folders are skipped. Every fault is listed; any fault
# fails the run.
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<top of the tree> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

set(files "")
file(GLOB tops RELATIVE ${ROOT} ${ROOT}/*)
foreach(top IN LISTS tops)
  if(top MATCHES "^\\." OR NOT IS_DIRECTORY ${ROOT}/${top} OR EXISTS ${ROOT}/${top}/CMakeCache.txt)
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE ${ROOT}
       ${ROOT}/${top}/*.h ${ROOT}/${top}/*.hpp ${ROOT}/${top}/*.cpp ${ROOT}/${top}/*.cc)
  list(APPEND files ${found})
endforeach()

# The part whose row governs a file: the longest one that is the file or holds it.
function(part_of file out)
  set(best "")
  foreach(part IN LISTS CALC_LAYERS)
    string(LENGTH "${part}" n)
    string(LENGTH "${best}" b)
    string(REPLACE "." "\\." pattern "${part}")
    if((file STREQUAL part OR file MATCHES "^${pattern}/") AND n GREATER b)
      set(best ${part})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(faults "")
set(checked 0)
foreach(file IN LISTS files)
  part_of(${file} part)
  if(part STREQUAL "")
    list(APPEND faults "${file}: no row in cmake/layers.cmake says what this part of the tree may include")
    continue()
  endif()
  set(sees ${CALC_SEES_${part}})
  set(qt_side FALSE)
  foreach(pattern IN LISTS CALC_QT_SIDE)
    if(file MATCHES "${pattern}")
      set(qt_side TRUE)
      list(APPEND sees platform/qt)
    endif()
  endforeach()
  get_filename_component(dir ${file} DIRECTORY)

  file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")

    if(name MATCHES "^(Qt[A-Za-z]*/|Q[A-Za-z0-9_]*(\\.h)?$)")
      if(NOT qt_side)
        list(APPEND faults "${file}: includes <${name}>, but only the Qt side may include Qt (CALC_QT_SIDE)")
      endif()
      continue()
    endif()
    if(name MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND faults "${file}: includes \"${name}\", but includes of ours are written from the top of the tree")
      continue()
    endif()

    # Ours: beside the file (quoted only), or from the top of the tree.
    set(target "")
    if(quote STREQUAL "\"" AND EXISTS ${ROOT}/${dir}/${name} AND NOT IS_DIRECTORY ${ROOT}/${dir}/${name})
      set(target ${dir}/${name})
    elseif(name MATCHES "/" AND EXISTS ${ROOT}/${name} AND NOT IS_DIRECTORY ${ROOT}/${name})
      set(target ${name})
    endif()
    if(target STREQUAL "")
      continue()  # not ours: the standard library, GoogleTest, Google Benchmark...
    endif()
    math(EXPR checked "${checked} + 1")

    set(allowed FALSE)
    foreach(seen IN LISTS sees)
      string(REPLACE "." "\\." pattern "${seen}")
      if(target STREQUAL seen OR target MATCHES "^${pattern}/")
        set(allowed TRUE)
        break()
      endif()
    endforeach()
    if(NOT allowed)
      string(REPLACE ";" ", " shown "${sees}")
      list(APPEND faults "${file}: includes ${target}, but ${part} may include only ${shown}")
    endif()
  endforeach()
endforeach()

list(LENGTH files file_count)
if(faults)
  list(LENGTH faults fault_count)
  string(REPLACE ";" "\n  " shown "${faults}")
  message(FATAL_ERROR "include directions: ${fault_count} fault(s) among ${file_count} files:\n  ${shown}\n"
                      "The rule is in cmake/layers.cmake.")
endif()
message(STATUS "include directions: ${file_count} files, ${checked} includes of ours, all one way")
