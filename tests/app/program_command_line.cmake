# Runs the built program with each command line and checks its exit status and output. No
# display is given, so a program that tried to open its window would say so on stderr (or hang
# until the timeout) instead of answering at once.
#   cmake -DPROGRAM=path/to/tolvek -P program_command_line.cmake
set(ENV{DISPLAY} "")
set(ENV{SDL_VIDEODRIVER} "")
set(failures 0)

# words (a ;-list, "" for none), expected status, regex for stdout, regex for stderr
function(expect words status out_regex err_regex)
  execute_process(COMMAND ${PROGRAM} ${words} RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 10)
  set(wrong "")
  if(NOT got STREQUAL status)
    string(APPEND wrong " status ${got} (wanted ${status});")
  endif()
  if(NOT out MATCHES "${out_regex}")
    string(APPEND wrong " stdout does not match '${out_regex}';")
  endif()
  if(NOT err MATCHES "${err_regex}")
    string(APPEND wrong " stderr does not match '${err_regex}';")
  endif()
  if(wrong)
    message(SEND_ERROR "tolvek ${words}:${wrong}\n-- stdout:\n${out}-- stderr:\n${err}")
  else()
    message(STATUS "ok: tolvek ${words}")
  endif()
endfunction()

set(usage "Usage: tolvek \\[OPTION\\]\\.\\.\\.\n.*--window.*Controls:")
expect("--version" 0 "^tolvek [0-9]+\\.[0-9]+\\.[0-9]+\n$" "^$")
expect("--help" 0 "^${usage}.*The ranking of this copy: /[^\n]*Tolvek\\.DAT" "^$")
expect("--window;--help" 0 "^${usage}" "^$")
expect("--bogus" 2 "^$" "^tolvek: unknown option '--bogus'\n${usage}")
expect("--window;stray" 2 "^$" "^tolvek: unexpected argument 'stray'[^\n]*\n${usage}")
expect("--scale=blurry" 2 "^$" "^tolvek: unknown scaling 'blurry' for --scale[^\n]*\n$")
expect("--watch" 2 "^$" "^tolvek: option --watch needs[^\n]*\n${usage}")
expect("--lang=fr" 2 "^$" "^tolvek: unknown language 'fr' for --lang: use en or ja\n${usage}")
expect("--lang" 2 "^$" "^tolvek: option --lang needs a language: en or ja\n${usage}")
expect("--lang=en;--help" 0 "^${usage}.*\n  L +outside a game" "^$")
