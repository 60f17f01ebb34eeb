# Plants includes that the table in cmake/layers.cmake does not allow into a copy of the
# sources and checks that the layer check refuses each one, naming the file, the line and the
# rule; and that the untouched copy passes. Run with -DROOT=<source folder> -DWORK=<scratch>.
cmake_minimum_required(VERSION 3.25)

set(cases
  "ranking/rank_table.cpp|#include \"engine/game_state.h\"|ranking may not use engine"
  "sdl/letterbox.h|#include \"screen/form1.h\"|sdl may not use screen"
  "engine/game_engine.cpp|#include \"ranking/rank_table.h\"|engine may not use ranking"
  "media/mixer.cpp|#include <SDL.h>|SDL and Xlib are seen only by sdl"
  "screen/form1.cpp|#include \"tests/support/form_rig.h\"|never includes tests/"
  "contract/player_name.cpp|#include \"screen/form1.h\"|contract may not use screen"
  "contract/player_name.cpp|#include \"tolvek-board/storage.h\"|contract may not use board"
  "platform/picture.cpp|#include \"sdl/sdl_host.h\"|platform may not use sdl")

function(fresh_copy)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  foreach(folder cmake platform contract media engine ranking screen verify settings sending sdl app doubles tools tolvek-board)
    file(COPY ${ROOT}/${folder} DESTINATION ${WORK} FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp" PATTERN "*.h.in"
         PATTERN "*.cmake")
  endforeach()
endfunction()

function(check out_status out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${WORK}/cmake/check_layers.cmake
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_status} ${status} PARENT_SCOPE)
  set(${out_text} "${out}${err}" PARENT_SCOPE)
endfunction()

fresh_copy()
check(status text)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the untouched sources fail the layer check:\n${text}")
endif()

foreach(c ${cases})
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 file)
  list(GET parts 1 line)
  list(GET parts 2 rule)
  fresh_copy()
  file(APPEND ${WORK}/${file} "${line}\n")
  check(status text)
  string(REPLACE "\n" " " flat "${text}")
  string(REGEX REPLACE " +" " " flat "${flat}")
  if(status EQUAL 0)
    message(FATAL_ERROR "${file}: '${line}' passed the layer check")
  endif()
  foreach(part "${file}" "${line}" "${rule}")
    string(FIND "${flat}" "${part}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${file}: '${line}' was refused without naming '${part}':\n${text}")
    endif()
  endforeach()
  message(STATUS "refused: ${file}: ${line}")
endforeach()
file(REMOVE_RECURSE ${WORK})
