# Sourced by ./play and ./test: makes sure the Debian packages we build with are installed.
# As root it installs what is missing with apt-get; otherwise it prints the exact command and stops.
ensure_packages() {
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# What building the game needs.
TOLVEK_BUILD_PACKAGES=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libfontconfig-dev libx11-dev libxext-dev fonts-ipafont-gothic libcurl4-openssl-dev nlohmann-json3-dev libicu-dev)
# What building the score board (tolvek-board, ./board) needs on top.
TOLVEK_BOARD_PACKAGES=(libboost1.81-dev nlohmann-json3-dev libsqlite3-dev libpq-dev libssl-dev)
# What the tests and benchmarks need on top (real-window tests under Xvfb; the install checks:
# desktop entry, AppStream metainfo, manual page; the Debian package: shlibdeps and lintian;
# the browser build: emscripten, its font rasteriser and JPEG decoder, the font cut down; the
# board's unit: systemd-analyze).
TOLVEK_TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool xclip imagemagick
  x11-utils xauth openbox desktop-file-utils appstream man-db groff-base dpkg-dev lintian clang-format clang-tidy
  "${TOLVEK_BOARD_PACKAGES[@]}" postgresql-15 chromium chromium-driver python3-selenium wrk curl
  emscripten libstb-dev python3-fonttools systemd)
