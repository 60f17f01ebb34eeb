# Installing the game the way Debian installs its games: the program in <prefix>/games, its
# data in <prefix>/share/games/tolvek, the manual page in section 6, plus the desktop entry,
# the icons and the AppStream metainfo. The program finds its data relative to its own
# folder, so an installed tree still works after it is moved as a whole.
#
#   cmake --install build --prefix /some/where      (or DESTDIR=... cmake --install build)
#   cd build && cpack -G DEB                         (the Debian package, see README.md)
include(GNUInstallDirs)

set(TOLVEK_INSTALL_BINDIR "games" CACHE STRING "Where the program goes, relative to the prefix")
set(TOLVEK_INSTALL_DATADIR "${CMAKE_INSTALL_DATAROOTDIR}/games/tolvek" CACHE STRING
    "Where the pictures and sounds go, relative to the prefix")
set(TOLVEK_APP_ID "io.github.tolvek.Tolvek")
set(TOLVEK_HOMEPAGE "https://tolvek.github.io/tolvek")

# The program looks for its data at this path relative to its own folder.
file(RELATIVE_PATH TOLVEK_DATA_FROM_PROGRAM /prefix/${TOLVEK_INSTALL_BINDIR} /prefix/${TOLVEK_INSTALL_DATADIR})
target_compile_definitions(tolvek PRIVATE TOLVEK_DATA_FROM_PROGRAM="${TOLVEK_DATA_FROM_PROGRAM}")

set(TOLVEK_ICON_DIR ${CMAKE_SOURCE_DIR}/assets/icons)
set(TOLVEK_ICON_SIZES 16 22 24 32 48 64 128 256)
set(TOLVEK_WINDOW_ICON ${TOLVEK_ICON_DIR}/tolvek-window.bmp)

# The window icon also sits in the portable game folder.
if(EXISTS ${TOLVEK_WINDOW_ICON})
  add_custom_command(OUTPUT ${TOLVEK_GAME_DIR}/tolvek-window.bmp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVEK_GAME_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TOLVEK_WINDOW_ICON} ${TOLVEK_GAME_DIR}/tolvek-window.bmp
    DEPENDS ${TOLVEK_WINDOW_ICON})
  add_custom_target(game_window_icon ALL DEPENDS ${TOLVEK_GAME_DIR}/tolvek-window.bmp)
  add_dependencies(game_files game_window_icon)
endif()

# The manual page and the change log are installed compressed, as Debian wants them.
find_program(TOLVEK_GZIP gzip REQUIRED)
set(TOLVEK_DATA_OUT ${CMAKE_BINARY_DIR}/data)
add_custom_command(OUTPUT ${TOLVEK_DATA_OUT}/tolvek.6.gz ${TOLVEK_DATA_OUT}/tolvek-verify.6.gz
  ${TOLVEK_DATA_OUT}/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVEK_DATA_OUT}
  COMMAND ${TOLVEK_GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/tolvek.6 > ${TOLVEK_DATA_OUT}/tolvek.6.gz
  COMMAND ${TOLVEK_GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/tolvek-verify.6 > ${TOLVEK_DATA_OUT}/tolvek-verify.6.gz
  COMMAND ${TOLVEK_GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/changelog > ${TOLVEK_DATA_OUT}/changelog.Debian.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/data/tolvek.6 ${CMAKE_SOURCE_DIR}/data/tolvek-verify.6 ${CMAKE_SOURCE_DIR}/data/changelog)
add_custom_target(tolvek_docs ALL DEPENDS ${TOLVEK_DATA_OUT}/tolvek.6.gz ${TOLVEK_DATA_OUT}/tolvek-verify.6.gz
  ${TOLVEK_DATA_OUT}/changelog.Debian.gz)

# The verifier goes beside the game: players check their own recordings with it.
install(TARGETS tolvek tolvek-verify RUNTIME DESTINATION ${TOLVEK_INSTALL_BINDIR})
install(FILES ${TOLVEK_GAME_FILES} DESTINATION ${TOLVEK_INSTALL_DATADIR})
install(FILES ${TOLVEK_DATA_OUT}/tolvek.6.gz ${TOLVEK_DATA_OUT}/tolvek-verify.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES data/${TOLVEK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES data/${TOLVEK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES data/copyright ${TOLVEK_DATA_OUT}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tolvek)

# The icons are drawn apart from the code; until they are in assets/icons the install goes on
# without them and says so here.
set(TOLVEK_MISSING_ICONS)
foreach(size ${TOLVEK_ICON_SIZES})
  set(icon ${TOLVEK_ICON_DIR}/hicolor/${size}x${size}/apps/tolvek.png)
  if(EXISTS ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
  else()
    list(APPEND TOLVEK_MISSING_ICONS hicolor/${size}x${size}/apps/tolvek.png)
  endif()
endforeach()
foreach(icon hicolor/scalable/apps/tolvek.svg tolvek-window.bmp)
  if(NOT EXISTS ${TOLVEK_ICON_DIR}/${icon})
    list(APPEND TOLVEK_MISSING_ICONS ${icon})
  endif()
endforeach()
if(EXISTS ${TOLVEK_ICON_DIR}/hicolor/scalable/apps/tolvek.svg)
  install(FILES ${TOLVEK_ICON_DIR}/hicolor/scalable/apps/tolvek.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
endif()
if(EXISTS ${TOLVEK_WINDOW_ICON})
  install(FILES ${TOLVEK_WINDOW_ICON} DESTINATION ${TOLVEK_INSTALL_DATADIR})
endif()
if(TOLVEK_MISSING_ICONS)
  list(JOIN TOLVEK_MISSING_ICONS ", " missing)
  message(WARNING "The icons are not in assets/icons yet (missing: ${missing}); "
                  "the game installs without them and the install test will fail until they are there.")
endif()

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME tolvek)
set(CPACK_PACKAGE_VENDOR "the Tolvek developers")
set(CPACK_PACKAGE_CONTACT "Tolvek developers <tolvek@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "whack-a-mole reaction game for keypad, keyboard, mouse, touch or gamepad")
set(CPACK_PACKAGE_DESCRIPTION "Moles pop out of a 3 x 3 grid of holes and are hit with the numeric
keypad key in the same position, with either of two letter layouts
(7 8 9 / U I O / J K L or Q W E / A S D / Z X C), with a click or a finger
on the hole, or with a gamepad (D-pad and south button). A game lasts about
42 seconds; every few seconds the level rises and the moles come faster.
P or Pause pauses, M mutes, L (or --lang=en) switches the texts to English.
The best twenty results are kept, each with a 20-digit score proof code.
The interface is in Japanese unless asked for English.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TOLVEK_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
include(CPack)

# The score board's own Debian package, tolvek-board, made beside the game's from the board's
# install component (left out of a plain install and of the game's package):
#   cd build-board && cpack --config CPackBoardConfig.cmake     (after ./board; or in build/ after ./test)
# It holds the program, its manual page (section 8), the systemd unit (installed, not enabled),
# maintainer scripts that tell systemd of the unit and stop or restart a running board, the
# documents, and the browser build's page when one was built. A build folder configured without
# the board has no CPackBoardConfig.cmake at all (./play's build/ after ./test's), so cpack there
# fails at once instead of making a package of nothing.
set(TOLVEK_SYSTEMD_UNIT_DIR "/lib/systemd/system" CACHE STRING "Where the board's package puts its systemd unit")
if(TARGET tolvek-board)
  add_custom_command(OUTPUT ${TOLVEK_DATA_OUT}/tolvek-board.8.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVEK_DATA_OUT}
    COMMAND ${TOLVEK_GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/board/tolvek-board.8 > ${TOLVEK_DATA_OUT}/tolvek-board.8.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/data/board/tolvek-board.8)
  # Building the board (./board builds that target alone) makes every file its package takes.
  add_custom_target(tolvek_board_docs DEPENDS ${TOLVEK_DATA_OUT}/tolvek-board.8.gz)
  add_dependencies(tolvek_board_docs tolvek_docs)
  add_dependencies(tolvek-board tolvek_board_docs)
  install(TARGETS tolvek-board RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT board EXCLUDE_FROM_ALL)
  install(FILES ${TOLVEK_DATA_OUT}/tolvek-board.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT board
    EXCLUDE_FROM_ALL)
  install(FILES data/board/tolvek-board.service DESTINATION ${TOLVEK_SYSTEMD_UNIT_DIR} COMPONENT board
    EXCLUDE_FROM_ALL)
  install(FILES data/copyright ${TOLVEK_DATA_OUT}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tolvek-board COMPONENT board EXCLUDE_FROM_ALL)
  install(FILES docs/board.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tolvek-board COMPONENT board
    EXCLUDE_FROM_ALL)
  # The game's browser build, when it was built (./test and ./board build it with Debian's
  # emscripten): served with --play /usr/share/tolvek-board/play, as the unit does.
  set(TOLVEK_WEB_PAGE ${CMAKE_SOURCE_DIR}/build-web/page CACHE PATH "The browser build's page for the board's package")
  install(DIRECTORY ${TOLVEK_WEB_PAGE}/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/tolvek-board/play COMPONENT board
    EXCLUDE_FROM_ALL OPTIONAL FILES_MATCHING PATTERN "index.html*" PATTERN "tolvek.*" PATTERN "game.*")
  set(TOLVEK_BOARD_SCRIPTS ${CMAKE_SOURCE_DIR}/data/board/postinst ${CMAKE_SOURCE_DIR}/data/board/prerm
    ${CMAKE_SOURCE_DIR}/data/board/postrm)
  file(WRITE ${CMAKE_BINARY_DIR}/CPackBoardConfig.cmake "
set(CPACK_GENERATOR DEB)
set(CPACK_CMAKE_GENERATOR \"${CMAKE_GENERATOR}\")
set(CPACK_INSTALL_CMAKE_PROJECTS \"${CMAKE_BINARY_DIR};Tolvek;board;/\")
set(CPACK_PACKAGE_NAME tolvek-board)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR \"the Tolvek developers\")
set(CPACK_PACKAGE_CONTACT \"Tolvek developers <tolvek@users.noreply.github.com>\")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY \"score board service for the Tolvek game\")
set(CPACK_PACKAGE_DESCRIPTION \"tolvek-board receives the recordings of finished Tolvek games over HTTP,
replays each on the game's own engine, and lists those whose score follows
from their inputs on a web page and in a JSON API. It keeps its games in
SQLite or, for several instances, in PostgreSQL. The package carries a
hardened systemd unit, installed but not enabled.\")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TOLVEK_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_FILE_NAME tolvek-board-${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME Linux)
set(CPACK_TOPLEVEL_TAG Linux)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA \"${TOLVEK_BOARD_SCRIPTS}\")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackBoardConfig.cmake)
")
else()
  file(REMOVE ${CMAKE_BINARY_DIR}/CPackBoardConfig.cmake)
endif()
