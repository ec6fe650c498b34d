#!/usr/bin/env bash
# Builds the Debian package of Solvane: a release build of both programs for the prefix /usr,
# with the compiler and linker flags Debian builds its own packages with (dpkg-buildflags:
# -O2 and the hardening flags), packed by CPack, which strips the programs. Installs the Debian packages it needs first, when any is missing. Prints
# the path of the package it wrote (solvane_<version>_<arch>.deb in the build folder).
#   packaging/build-package.sh [BUILD FOLDER]     (default: build/package)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build/package}")

source "$root/scripts/packages.sh"
ensure_packages "${SOLVANE_BUILD_PACKAGES[@]}" "${SOLVANE_PACKAGE_PACKAGES[@]}"

mkdir -p "$build"
log="$build/package.log"
fail() { tail -n 40 "$log" >&2; echo "build-package: $1 (whole log: $log)" >&2; exit 1; }

# Build type None adds no flags of its own: the flags are Debian's, given on every configure
# so that a build folder configured before takes them too.
cflags="$(cd "$root" && dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cxxflags="$(cd "$root" && dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DSOLVANE_BUILD_TESTS=OFF -DSOLVANE_SANITIZE=OFF \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  >"$log" 2>&1 || fail "configuring the build failed"
cmake --build "$build" >>"$log" 2>&1 || fail "the build failed"
rm -f "$build"/solvane_*.deb
(cd "$build" && cpack -G DEB) >>"$log" 2>&1 || fail "cpack failed"

shopt -s nullglob
packages=("$build"/solvane_*.deb)
[ ${#packages[@]} -eq 1 ] || fail "cpack wrote no package"
echo "${packages[0]}"
