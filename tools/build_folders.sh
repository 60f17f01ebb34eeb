# Sourced by ./play, ./board and ./test: the folder each builds in and the options it configures
# it with, in one place (tests/install/build_order_test.py configures with them too).
# ./play and ./test share build/ (./test's configure turns the tests and the board on, ./play's
# turns them off); ./board has build-board/ to itself, so the board's package made there never
# depends on which of the three ran last.
TOLVEK_PLAY_BUILD=build
TOLVEK_PLAY_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DTOLVEK_BUILD_TESTS=OFF -DTOLVEK_BUILD_BOARD=OFF)
TOLVEK_BOARD_BUILD=build-board
TOLVEK_BOARD_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DTOLVEK_BUILD_TESTS=OFF -DTOLVEK_BUILD_BOARD=ON)
TOLVEK_TEST_BUILD=build
TOLVEK_TEST_OPTIONS=(-DCMAKE_BUILD_TYPE=Release -DTOLVEK_BUILD_TESTS=ON -DTOLVEK_BUILD_BOARD=ON
  -DTOLVEK_WARNINGS_AS_ERRORS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
