#!/usr/bin/env bash
# Builds the Windows packages of Solvane from the MinGW-w64 cross-build:
#   <output>/Solvane-<version>-windows-x64.zip   portable: both programs, Solvane.chm, the
#                                                licence and a readme, in a folder
#                                                Solvane-<version>
#   <output>/Solvane-<version>-setup.exe         the installer (packaging/windows/solvane.nsi)
#   <output>/stage/                              the files as they went into both
#   <output>/package-build.txt                   what they were made from: the build folder,
#                                                its build type, where the editions came from
#
#   scripts/windows-package.sh [--build DIR] [--output DIR] [--programs DIR]
#     --build DIR     the Windows Release build folder (default build/windows-release, made
#                     when it is new: an optimised cross-build of what the packages hold, apart
#                     from the Debug build of ./test --windows in build/windows)
#     --output DIR    where the packages go (default <build>/package)
#     --programs DIR  package solvane.exe and solvane-nl.exe from DIR instead of building them
#                     (the installer test packages stand-in programs this way)
#
# The build makes the launcher of the Start-menu entries, the installer's rights helper and
# the help file, and the programs unless --programs names them; a build folder of another
# build type than Release is refused. The programs in the packages are stripped of their
# debugging information.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

build="$root/build/windows-release"
output=
programs=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="${2:?--build needs a folder}"; shift 2 ;;
    --output) output="${2:?--output needs a folder}"; shift 2 ;;
    --programs) programs="${2:?--programs needs a folder}"; shift 2 ;;
    -h|--help) sed -n '2,/^[^#]/{/^#/s/^# \{0,1\}//p}' "$0"; exit 0 ;;
    *) echo "windows-package: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
done
# Folders given on the command line are taken from the caller's working folder.
build="$(realpath -m "$build")"
output="$(realpath -m "${output:-$build/package}")"
[ -z "$programs" ] || programs="$(realpath -m "$programs")"
cd "$root"

source scripts/packages.sh
ensure_packages "${SOLVANE_WINDOWS_PACKAGES[@]}"

# Only what the packages hold is built there: no tests.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DSOLVANE_BUILD_TESTS=OFF >/dev/null
fi

build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
if [ "$build_type" != Release ]; then
  echo "windows-package: $build is a '$build_type' build; packages are made from a Release build" >&2
  echo "  (the default --build folder build/windows-release is one)" >&2
  exit 1
fi

# What the build says it makes: "name path" lines, the path empty when the build has no such
# target (package-programs.txt, written by packaging/windows/CMakeLists.txt).
cmake --build "$build" --target solvane-start solvane-rights help_file >/dev/null
declare -A made
while read -r name path; do
  made[$name]="$path"
done < "$build/package-programs.txt"
version="${made[version]}"

# The two editions: from the build, or from the folder --programs names.
declare -A edition_file
missing=()
for edition in solvane solvane-nl; do
  if [ -n "$programs" ]; then
    edition_file[$edition]="$programs/$edition.exe"
    [ -f "${edition_file[$edition]}" ] || missing+=("$edition.exe (not in $programs)")
  elif [ -z "${made[$edition]}" ]; then
    missing+=("$edition.exe (the Windows build has no target '$edition' yet)")
  else
    edition_file[$edition]="${made[$edition]}"
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "windows-package: cannot package, missing:" >&2
  printf '  %s\n' "${missing[@]}" >&2
  echo "  (--programs DIR packages solvane.exe and solvane-nl.exe from DIR)" >&2
  exit 1
fi
if [ -z "$programs" ]; then
  cmake --build "$build" --target solvane solvane-nl >/dev/null
fi

# The files of both packages, staged under the names they ship with; the texts get Windows
# line ends.
stage="$output/stage"
rm -rf "$stage" && mkdir -p "$stage"
strip=x86_64-w64-mingw32-strip
$strip -o "$stage/solvane.exe" "${edition_file[solvane]}"
$strip -o "$stage/solvane-nl.exe" "${edition_file[solvane-nl]}"
$strip -o "$stage/solvane-start.exe" "${made[solvane-start]}"
$strip -o "$stage/solvane-rights.exe" "${made[solvane-rights]}"
cp "${made[help_file]}" "$stage/Solvane.chm"
sed 's/\r*$/\r/' LICENSE > "$stage/LICENSE.txt"
sed -e "s/@VERSION@/$version/" -e 's/\r*$/\r/' packaging/windows/README.txt > "$stage/README.txt"

{
  echo "build $build"
  echo "build_type ${made[build_type]}"
  echo "editions ${programs:-$build}"
} > "$output/package-build.txt"

# The portable .zip: everything but the launcher and the rights helper, which only the
# Start-menu entries and the installer use.
zip_name="Solvane-$version-windows-x64.zip"
zip_folder="$output/Solvane-$version"
rm -rf "$zip_folder" "$output/$zip_name"
mkdir -p "$zip_folder"
cp "$stage"/{solvane.exe,solvane-nl.exe,Solvane.chm,LICENSE.txt,README.txt} "$zip_folder/"
(cd "$output" && cmake -E tar cf "$zip_name" --format=zip "Solvane-$version")
rm -rf "$zip_folder"

setup_name="Solvane-$version-setup.exe"
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$output/$setup_name" \
  packaging/windows/solvane.nsi

echo "Windows packages in $output:"
echo "  $zip_name"
echo "  $setup_name"
