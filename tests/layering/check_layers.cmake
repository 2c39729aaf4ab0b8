# The layers' include rule, read from the #include lines of every C++ file under ROOT:
#   engine/ knows nothing of the game: it includes no src/, content/ or tools/ file;
#   src/ (the game's behaviour) includes no content/, tools/ or engine/window/ file.
# Usage: cmake -DROOT=<source tree> -P check_layers.cmake
# Exits non-zero and names every offending line when the rule is broken.
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: give -DROOT=<source tree>")
endif()

set(violations "")

function(check_layer layer)
  set(forbidden ${ARGN})
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.hpp" "${ROOT}/${layer}/*.cpp" "${ROOT}/${layer}/*.cc")
  foreach(f ${files})
    file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
        set(target "${CMAKE_MATCH_1}")
        foreach(prefix ${forbidden})
          string(FIND "${target}" "${prefix}" at)
          if(at EQUAL 0)
            file(RELATIVE_PATH rel "${ROOT}" "${f}")
            list(APPEND violations "${rel}: ${layer}/ must not include ${prefix}: ${line}")
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

check_layer(engine src/ content/ tools/)
check_layer(src content/ tools/ engine/window/)

if(violations)
  list(LENGTH violations n)
  string(REPLACE ";" "\n  " text "${violations}")
  message(FATAL_ERROR "${n} include(s) against the layers:\n  ${text}")
endif()
message(STATUS "layers: every include follows the rule")
