# Who may use whom. Every library of the game: its name, its folder and the libraries it may
# use, lowest first. CMakeLists.txt makes each library's link line from this table, and
# check_layers.cmake refuses any include (of a header-only file too) from a folder that is
# neither the file's own nor one its library may use. SDL's and Xlib's headers belong to
# sdl alone, emscripten's belong to web alone; nothing of the game includes tests/ or bench/.
set(TOLVEK_LAYER_TABLE
  # library    folder           may use
  "platform    platform         -"
  "contract    contract         -"
  "media       media            platform"
  "engine      engine           media platform"
  "ranking     ranking          contract platform"
  "screen      screen           ranking contract engine media platform"
  "verify      verify           ranking contract engine media platform"
  "settings    settings         ranking contract platform"
  "sending     sending          settings screen ranking contract engine media platform"
  "sdl         sdl              platform"
  "web         web              screen verify ranking contract engine media platform"
  "app         app              sdl sending settings screen verify ranking contract engine media platform"
  "doubles     doubles          engine media platform"
  "replay      tools/replay     doubles screen ranking contract engine media platform"
  "verify-tool tools/verify     verify ranking contract platform"
  "board       tolvek-board     verify ranking contract engine media platform"
)

# tolvek_layer_row(<library> <folder-var> <uses-var>): the table's row for <library>.
function(tolvek_layer_row library folder_var uses_var)
  foreach(row ${TOLVEK_LAYER_TABLE})
    string(REGEX REPLACE "[ \t]+" ";" cells "${row}")
    list(POP_FRONT cells name folder)
    if(name STREQUAL library)
      list(REMOVE_ITEM cells "-")
      set(${folder_var} "${folder}" PARENT_SCOPE)
      set(${uses_var} "${cells}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "cmake/layers.cmake has no row for the library '${library}'")
endfunction()

# The library whose folder holds `path` (the longest folder that is a prefix of it), or "".
function(tolvek_layer_of_path path out_var)
  set(best "")
  set(best_length 0)
  foreach(row ${TOLVEK_LAYER_TABLE})
    string(REGEX REPLACE "[ \t]+" ";" cells "${row}")
    list(GET cells 0 name)
    list(GET cells 1 folder)
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    if(head STREQUAL "${folder}/" AND length GREATER best_length)
      # Only files right in the folder: sdl/x.h belongs to sdl, not to platform.
      string(SUBSTRING "${path}" ${length} -1 rest)
      if(NOT rest MATCHES "/")
        set(best "${name}")
        set(best_length ${length})
      endif()
    endif()
  endforeach()
  set(${out_var} "${best}" PARENT_SCOPE)
endfunction()
