# Fails when the program (tolvek-replay, tolvek-verify) loads an SDL library: these tools run
# the game without a window.
if(NOT EXISTS "${PROGRAM}")
  message(FATAL_ERROR "no program at ${PROGRAM}")
endif()
get_filename_component(name "${PROGRAM}" NAME)
execute_process(COMMAND ldd "${PROGRAM}" OUTPUT_VARIABLE libraries RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT libraries MATCHES "libc\\.so")
  message(FATAL_ERROR "ldd could not list the libraries of ${PROGRAM}: ${libraries}")
endif()
if(libraries MATCHES "SDL")
  message(FATAL_ERROR "${name} links SDL:\n${libraries}")
endif()
message(STATUS "${name} loads no SDL library")
