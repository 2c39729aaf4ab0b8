# Shows that check_layers.cmake catches each forbidden include: a small tree that follows the
# rule passes, the same tree with one forbidden include planted fails and names the file, and
# passes again once it is taken out.
# Usage: cmake -DCHECKER=<check_layers.cmake> -DWORK=<scratch folder> -P planted_include.cmake
file(REMOVE_RECURSE "${WORK}")
set(tree "${WORK}/tree")
file(WRITE "${tree}/engine/core/world.h" "#pragma once\n#include <vector>\n#include \"engine/core/time.h\"\n")
file(WRITE "${tree}/engine/ui/canvas.cpp" "#include \"engine/ui/canvas.h\"\n#include \"engine/core/world.h\"\n")
file(WRITE "${tree}/src/menus/menu.cpp" "#include \"src/menus/menu.h\"\n#include \"engine/ui/canvas.h\"\n#include \"engine/windows_like_name.h\"\n")
file(WRITE "${tree}/content/screens/menu.cpp" "#include \"src/menus/menu.h\"\n#include \"engine/window/window.h\"\n")

function(run_checker expect_ok label)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CHECKER} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${label}: the checker refused a tree that follows the rule:\n${err}")
  endif()
  if(NOT expect_ok)
    if(rc EQUAL 0)
      message(FATAL_ERROR "${label}: the checker passed a planted forbidden include")
    endif()
    string(FIND "${err}" "${ARGN}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${label}: the checker failed without naming ${ARGN}:\n${err}")
    endif()
  endif()
endfunction()

run_checker(TRUE "clean tree")

# file to plant in | the forbidden include
set(cases
    "engine/core/planted.h|src/level/game_controller.h"
    "engine/ui/planted.cpp|content/screens/layers.h"
    "engine/render/planted.h|tools/script_runner.h"
    "src/level/planted.cpp|content/planes/planes.h"
    "src/menus/planted.h|tools/game_runner.h"
    "src/hud/planted.cpp|engine/window/window.h")
foreach(c ${cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 include)
  file(WRITE "${tree}/${file}" "#pragma once\n  #  include \"${include}\"\n")
  run_checker(FALSE "${file} including ${include}" "${file}")
  file(REMOVE "${tree}/${file}")
  run_checker(TRUE "${file} taken out again")
endforeach()
# The angle-bracket form is read too.
file(WRITE "${tree}/engine/core/angle.h" "#include <src/level/game_controller.h>\n")
run_checker(FALSE "angle-bracket include" "engine/core/angle.h")
file(REMOVE "${tree}/engine/core/angle.h")
run_checker(TRUE "angle-bracket include taken out again")
file(REMOVE_RECURSE "${WORK}")
message(STATUS "planted includes: every one caught, and the tree passes again without it")
