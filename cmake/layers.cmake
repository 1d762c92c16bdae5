# The layers' one-way rule, written once. Each row names a part of the tree (a folder,
# or a single header) and the parts its code may include besides itself. Two things
# read this table:
#   - the build: calc_layer_includes() gives a target an include root that holds links
#     to only the parts its row names, so an include the wrong way does not compile;
#   - the include-directions test (cmake/check_include_directions.cmake), which checks
#     every file of the tree against the row of the part it lives in (the longest part
#     that holds it).
# Includes are written from the top of the tree ("engine/expr_parser.h"); the roots keep
# those paths. Only the Qt side (CALC_QT_SIDE) may include Qt and platform/qt.

set(CALC_LAYERS "")
macro(calc_layer part)
  list(APPEND CALC_LAYERS ${part})
  set(CALC_SEES_${part} ${part} ${ARGN})
  list(REMOVE_DUPLICATES CALC_SEES_${part})
endmacro()

# The program, bottom up.
calc_layer(engine)
calc_layer(platform/ui_ops.h)
# UTF-8 to and from the Windows API's wide strings (the Windows build only).
calc_layer(platform/wide_text)
calc_layer(sheet              engine platform/ui_ops.h)
calc_layer(store              ${CALC_SEES_sheet} platform/wide_text)
calc_layer(shell              ${CALC_SEES_store})
# The back ends and the tests' responder: the interface, nothing of the program. The
# back ends share one toolkit-free table of their windows and menus.
calc_layer(platform/common    platform/ui_ops.h)
calc_layer(platform/headless  platform/ui_ops.h platform/common)
calc_layer(platform/qt        platform/ui_ops.h platform/common)
calc_layer(platform/win32     platform/ui_ops.h platform/common platform/wide_text)
calc_layer(platform/testing   platform/ui_ops.h)
# Programs beside it.
calc_layer(tools              ${CALC_SEES_sheet})
# The Windows program: the shell on the Win32 back end.
calc_layer(windows            ${CALC_SEES_shell} platform/win32)
calc_layer(fuzz               ${CALC_SEES_store} platform/headless)
# The bare Win32 window reports through the Windows program's start-up probe; the undo
# benchmark times the program's own work on the in-memory back end too.
calc_layer(bench              ${CALC_SEES_shell} tests/support tests/monkey windows platform/headless)
calc_layer(packaging          ${CALC_SEES_shell})
# Tests: their layer, the in-memory back end and the responder, and the shared support.
set(CALC_TEST_SEES platform/ui_ops.h platform/headless platform/testing tests/support)
calc_layer(tests/support)
# The reduced main window and the record of what a person sees (read from the in-memory
# back end), shared by the sheet's, the store's and the shell's tests.
calc_layer(tests/support/reduced_main_window.h ${CALC_SEES_sheet})
calc_layer(tests/support/visible_sheet.h       ${CALC_SEES_sheet} platform/headless)
calc_layer(tests/engine       ${CALC_SEES_engine} tests/support)
calc_layer(tests/platform     ${CALC_TEST_SEES} platform/common platform/win32 platform/wide_text)
calc_layer(tests/sheet        ${CALC_SEES_sheet} ${CALC_TEST_SEES})
calc_layer(tests/store        ${CALC_SEES_store} ${CALC_TEST_SEES} platform/win32 tests/tools/run_program.h)
calc_layer(tests/shell        ${CALC_SEES_shell} ${CALC_TEST_SEES})
calc_layer(tests/tools        ${CALC_SEES_sheet} tests/support platform/wide_text)
calc_layer(tests/packaging    ${CALC_SEES_packaging})
# What runs beside the Windows program under Wine sees only the wide text conversion.
calc_layer(tests/wine         platform/wide_text)
# Except the one that measures the calculator's own window from inside.
calc_layer(tests/wine/text_fit.cpp ${CALC_SEES_shell} platform/win32 platform/wide_text)
# The monkey drives the whole program on the Qt back end.
calc_layer(tests/monkey       ${CALC_SEES_shell})

# The files that may include Qt's headers and platform/qt: the Qt back end, the
# program's main, the window benchmarks, and the Qt tests (named qt_* or *_qt_test.cpp).
set(CALC_QT_SIDE
  "^platform/qt/"
  "^shell/main\\.cpp$"
  "^bench/bench_ui\\.cpp$"
  "^bench/bench_tape\\.cpp$"
  "^bench/bench_undo\\.cpp$"
  "^bench/bench_monkey_memory\\.cpp$"
  "^bench/bare_qt_window/"
  "^tests/[^/]+/qt_[^/]*$"
  "^tests/[^/]+/[^/]*_qt_test\\.cpp$")

# The include root of a part: a folder in the build tree with a link to each part that
# its row names, made afresh at every configure. A part that is missing from the source
# tree stops the configure.
function(calc_layer_root part out)
  if(NOT DEFINED CALC_SEES_${part})
    message(FATAL_ERROR "no row for '${part}' in cmake/layers.cmake")
  endif()
  string(REPLACE "/" "-" name "${part}")
  set(root ${CMAKE_BINARY_DIR}/include_roots/${name})
  get_property(made GLOBAL PROPERTY CALC_ROOT_MADE_${name})
  if(NOT made)
    file(REMOVE_RECURSE ${root})
    foreach(seen IN LISTS CALC_SEES_${part})
      if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${seen})
        message(FATAL_ERROR "cmake/layers.cmake: '${part}' sees '${seen}', which is not in the tree")
      endif()
      get_filename_component(parent ${root}/${seen} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${seen} ${root}/${seen} SYMBOLIC)
    endforeach()
    set_property(GLOBAL PROPERTY CALC_ROOT_MADE_${name} TRUE)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# calc_layer_includes(target PUBLIC|PRIVATE|INTERFACE part): the target's own code sees
# what the part's row names; its users see that too (with PUBLIC or INTERFACE), which
# the one-way rule allows, since a part's row always holds what its lower parts see.
function(calc_layer_includes target scope part)
  calc_layer_root(${part} root)
  target_include_directories(${target} ${scope} ${root})
endfunction()
