# Runs the include-directions check over small made-up trees: one that uses every
# allowed way must pass, and each tree with one wrong-way include must fail and name
# the file at fault.
#   cmake -DWORK=<scratch folder> -DCHECK=<check script> -P include_directions_test.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")

# Writes each file "path|include|include..." into a fresh tree; an include of ours gets
# an empty header where it points.
function(make_tree tree)
  file(REMOVE_RECURSE ${tree})
  foreach(entry IN LISTS ARGN)
    string(REPLACE "|" ";" parts "${entry}")
    list(POP_FRONT parts file)
    get_filename_component(dir ${file} DIRECTORY)
    set(text "")
    foreach(name IN LISTS parts)
      if(name MATCHES "^<")
        string(APPEND text "#include ${name}\n")
        set(header "")
        if(name MATCHES "^<((engine|sheet|store|shell|platform)/.*)>$")
          set(header ${CMAKE_MATCH_1})
        endif()
      else()
        string(APPEND text "#include \"${name}\"\n")
        if(name MATCHES "^\\.")
          cmake_path(SET header NORMALIZE "${dir}/${name}")
        elseif(name MATCHES "/")
          set(header ${name})
        else()
          set(header ${dir}/${name})
        endif()
      endif()
      if(NOT header STREQUAL "" AND NOT EXISTS ${tree}/${header})
        file(WRITE ${tree}/${header} "#pragma once\n")
      endif()
    endforeach()
    file(APPEND ${tree}/${file} "${text}")
  endforeach()
endfunction()

function(run_check tree result output)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

# ---- every allowed way at once ----
make_tree(${WORK}/allowed
  "engine/parser.cpp|engine/expr_parser.h|<cmath>"
  "sheet/sheet.cpp|engine/expr_parser.h|platform/ui_ops.h|sheet/sheet.h"
  "store/calc_file.cpp|sheet/sheet.h|store/saved_calcs.h|platform/ui_ops.h"
  "shell/main_window.cpp|store/saved_calcs.h|sheet/sheet.h|engine/expr_parser.h"
  "shell/main.cpp|<QApplication>|platform/qt/qt_ui.h|shell/main_window.h"
  "platform/qt/qt_ui.cpp|<QWidget>|<QtWidgets/QLineEdit>|platform/ui_ops.h"
  "platform/headless/headless_ui.cpp|platform/ui_ops.h|headless_ui.h"
  "tools/calcbyquor_eval.cpp|engine/expr_parser.h|sheet/display_format.h"
  "fuzz/fuzz_calc_file.cpp|store/calc_file.h"
  "bench/bench_engine.cpp|engine/expr_parser.h|tests/support/counting_allocator.h"
  "tests/store/calc_file_test.cpp|store_fixture.h|store/calc_file.h|platform/headless/headless_ui.h"
  "tests/shell/main_window_qt_test.cpp|<QTest>|platform/qt/qt_ui.h|shell/main_window.h"
  "tests/support/qt_test_main.cpp|<QApplication>|<gtest/gtest.h>")
run_check(${WORK}/allowed rc out)
if(NOT rc EQUAL 0)
  list(APPEND failures "the allowed tree was refused:\n${out}")
endif()

# ---- one wrong way per tree: name, the file, its include ----
set(wrong_ways
  "EngineSeesNoSheet|engine/parser.cpp|sheet/sheet.h"
  "EngineSeesNoWindowLayer|engine/parser.cpp|platform/ui_ops.h"
  "EngineSeesNoParentFolder|engine/parser.cpp|../sheet/sheet.h"
  "EngineSeesNoSheetInAngles|engine/parser.cpp|<sheet/sheet.h>"
  "SheetSeesNoStore|sheet/sheet.cpp|store/saved_calcs.h"
  "SheetSeesNoShell|sheet/sheet.cpp|shell/main_window.h"
  "SheetSeesNoHeadlessBackEnd|sheet/sheet.cpp|platform/headless/headless_ui.h"
  "SheetSeesNoQtBackEnd|sheet/sheet.cpp|platform/qt/qt_ui.h"
  "SheetSeesNoQt|sheet/sheet.cpp|<QString>"
  "StoreSeesNoShell|store/printing.cpp|shell/help_window.h"
  "StoreSeesNoQt|store/printing.cpp|<QtPrintSupport/QPrinter>"
  "ShellBeyondMainSeesNoQt|shell/main_window.cpp|<QWidget>"
  "ShellBeyondMainSeesNoQtBackEnd|shell/main_window.cpp|platform/qt/qt_ui.h"
  "InterfaceSeesNothingAbove|platform/ui_ops.h|sheet/sheet.h"
  "BackEndSeesNoSheet|platform/headless/headless_ui.cpp|sheet/sheet.h"
  "HeadlessSeesNoQtBackEnd|platform/headless/headless_ui.cpp|platform/qt/qt_ui.h"
  "QtBackEndSeesNoStore|platform/qt/qt_ui.cpp|store/printing.h"
  "ToolsSeeNoStore|tools/calcbyquor_eval.cpp|store/calc_file.h"
  "SheetTestSeesNoStore|tests/sheet/assembly_test.cpp|store/saved_calcs.h"
  "HeadlessTestSeesNoQt|tests/platform/contract_test.cpp|<QApplication>"
  "FolderWithoutARow|extras/helper.cpp|engine/expr_parser.h")
foreach(row IN LISTS wrong_ways)
  string(REPLACE "|" ";" cells "${row}")
  list(GET cells 0 name)
  list(GET cells 1 file)
  list(GET cells 2 include)
  make_tree(${WORK}/${name} "${file}|${include}")
  run_check(${WORK}/${name} rc out)
  if(rc EQUAL 0)
    list(APPEND failures "${name}: ${file} including ${include} was let through")
  elseif(NOT out MATCHES "  ${file}: ")
    list(APPEND failures "${name}: refused, but without naming ${file}:\n${out}")
  endif()
endforeach()

if(failures)
  string(REPLACE ";" "\n" shown "${failures}")
  message(FATAL_ERROR "${shown}")
endif()
list(LENGTH wrong_ways n)
message(STATUS "the allowed tree passes; all ${n} wrong ways are refused")
