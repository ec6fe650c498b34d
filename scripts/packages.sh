# Debian packages Solvane needs, and a function that installs the missing ones.
# Sourced by ./run, ./test and ./fuzz.

# To build and run the programs.
SOLVANE_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev fonts-dejavu-core fonts-liberation2
  libchm-dev fp-utils
)

# To build the Debian package and check it: dpkg-shlibdeps for its dependencies, rsvg-convert
# for the icons' renders, desktop-file-validate for the menu entries, lintian for the question
# and the maintainer scripts; and what those scripts run when the tests run them (debconf,
# addgroup, getent, setcap and getcap), in a stage of the machine that nsenter enters.
SOLVANE_PACKAGE_PACKAGES=(
  dpkg-dev librsvg2-bin desktop-file-utils lintian
  debconf adduser passwd libc-bin libcap2-bin util-linux
)

# To build and run the tests (one of them builds and checks the package).
SOLVANE_TEST_PACKAGES=(
  "${SOLVANE_PACKAGE_PACKAGES[@]}"
  libgtest-dev libgmock-dev
  socat faketime libfaketime util-linux tzdata
  xvfb xauth xdotool x11-utils
)

# To take the README's screenshots of both editions from the running programs, beside the
# test packages' virtual display and clicks: a window manager for the frames, and the capture.
SOLVANE_SCREENSHOT_PACKAGES=(
  openbox imagemagick
)

# To build and run the fuzz targets (./fuzz, and briefly ./test): clang with libFuzzer and the
# sanitizer runtimes, and the help file library that one target checks together with ours.
SOLVANE_FUZZ_PACKAGES=(
  cmake ninja-build clang libclang-rt-14-dev libchm-dev
)

# To cross-build for Windows and run the Windows tests (./test --windows): MinGW-w64 with the
# POSIX thread model, GoogleTest's sources to build with it, Wine to run the programs in a user
# namespace (unshare), NSIS for the installer, the help file compiler for the Windows
# packages, and for the tests the COM ports' feeders (socat), a virtual display and clicks.
SOLVANE_WINDOWS_PACKAGES=(
  cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine64 util-linux nsis fp-utils
  socat xvfb xauth xdotool
)

# For bench/run: the peer the benchmarks compare with, and the X client library that sees the
# windows appear (beside the test packages' virtual display and clicks).
SOLVANE_BENCH_PACKAGES=(
  gpsd libxcb1-dev
)

ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
