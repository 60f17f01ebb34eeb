#!/usr/bin/env bash
# Builds the headless tests again with sanitizers and runs them (called by ./test):
#   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer, leak detection on: every headless test
#   build-tsan/  ThreadSanitizer: the mixer, the audio device and the timers, which run on other threads
# Any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

configure() {  # folder sanitizers [more cmake options]
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Debug -DTOLVEK_SANITIZE="$2" -DTOLVEK_BUILD_TESTS=ON -DTOLVEK_WARNINGS_AS_ERRORS=ON \
    "${@:3}" \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER} >/dev/null
}

suppressions="$PWD/tests/sanitizers/lsan.supp"
# Whole stacks, so that the suppressions of leaks inside system libraries match; set before the
# build too, because the test discovery runs the test programs.
export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the headless tests"
configure build-asan address,undefined
headless=(test_platform test_media test_engine test_ranking test_screen test_sdl test_replay test_recording test_app
  test_board test_sending tolvek-replay tolvek-verify)
cmake --build build-asan -j"$jobs" --target "${headless[@]}"
for t in build-asan/tests/test_platform build-asan/tests/test_media build-asan/tests/test_engine \
         build-asan/tests/test_ranking build-asan/tests/test_screen build-asan/tests/replay/test_replay \
         build-asan/tests/recording/test_recording build-asan/tests/app/test_app build-asan/tests/board/test_board \
         build-asan/tests/sending/test_sending; do
  echo "-- $t"
  "$t" --gtest_brief=1
done
echo "-- build-asan/tests/test_sdl (SDL's dummy video and audio drivers)"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build-asan/tests/test_sdl --gtest_brief=1

echo "== ThreadSanitizer: the mixer, the audio device, the timers and the board sender"
# Without the board, whose network library GCC's ThreadSanitizer does not take: the sender's
# tests then run against the scripted servers only.
configure build-tsan thread -DTOLVEK_BUILD_BOARD=OFF
cmake --build build-tsan -j"$jobs" --target test_media test_sdl test_platform test_sending
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
build-tsan/tests/test_platform --gtest_brief=1 --gtest_filter='Timer*'
build-tsan/tests/test_media --gtest_brief=1 --gtest_filter='Mixer*:MediaDevices*:VoiceCues*:GameSounds*:SoundPower*'
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build-tsan/tests/test_sdl --gtest_brief=1 --gtest_filter='SdlAudio*:DiskAudio*:Host*'
build-tsan/tests/sending/test_sending --gtest_brief=1 --gtest_filter='BoardSender*:BoardGame*'
