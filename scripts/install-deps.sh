#!/usr/bin/env bash
# Installs from Debian's packages what one purpose of the project needs, as
# root or with sudo. Does nothing when everything is already there.
#   bash scripts/install-deps.sh PURPOSE...      (run by the scripts below)
# Purposes, each with its list below (add a package to the list of the
# purpose that needs it; a purpose takes the lists it names too):
#   run      build the programs and run them          scripts/run.sh
#   test     build everything, run the test suite     scripts/build.sh, test.sh, test-sanitized.sh
#   fuzz     build and run the fuzz targets (clang)   scripts/fuzz.sh
#   package  build the Debian package                 scripts/package.sh (and debian/control's Build-Depends)
#   lint     check it with lintian                    scripts/package.sh --lint
set -euo pipefail
cd "$(dirname "$0")/.."

# Building the programs and running them: the compiler, CMake and Ninja, Qt
# and its Portuguese texts, RE2 (the regular expressions of ecfctl run), and
# the fonts the windows ask for first.
run=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-serialport-dev qt6-translations-l10n libre2-dev libgl-dev
     fonts-dejavu-core fonts-liberation)
# The tests: GoogleTest; a virtual X display, its tools and the X headers for
# the tests on a display; the validators of the install tree's desktop
# entries and metainfo; the serial port server the end-to-end tests of
# network ports run against; clang-format, which the tree's layout is
# checked with.
test=("${run[@]}" libgtest-dev libgmock-dev
      xvfb xauth x11-utils xdotool libxcb1-dev
      desktop-file-utils appstream
      ser2net clang-format-14)
# The fuzz targets: clang with libFuzzer and the sanitizers' runtimes (about
# 250 MiB, wanted by nothing else).
fuzz=("${run[@]}" clang-14 libclang-rt-14-dev llvm-14)
# The Debian package: dpkg-buildpackage and debhelper; what the package
# builds with comes from debian/control (Build-Depends) with apt-get build-dep.
package=(dpkg-dev debhelper)
lint=(lintian)

usage() { sed -n '2,12s/^# \{0,1\}//p' "$0"; }
(($#)) || { usage >&2; exit 2; }
wanted=()
build_deps=0
for purpose in "$@"; do
  case $purpose in
    run) wanted+=("${run[@]}") ;;
    test) wanted+=("${test[@]}") ;;
    fuzz) wanted+=("${fuzz[@]}") ;;
    package) wanted+=("${package[@]}"); build_deps=1 ;;
    lint) wanted+=("${lint[@]}") ;;
    -h | --help) usage; exit 0 ;;
    *) echo "install-deps.sh: unknown purpose '$purpose' (run, test, fuzz, package, lint)" >&2; exit 2 ;;
  esac
done

SUDO=()
[[ $(id -u) -eq 0 ]] || SUDO=(sudo)
updated=0
apt_get() {
  if ((!updated)); then
    if ((${#SUDO[@]})) && ! command -v sudo >/dev/null; then
      echo "install-deps.sh: installing needs root or sudo" >&2
      exit 1
    fi
    "${SUDO[@]}" apt-get update -q
    updated=1
  fi
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get "$@"
}

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  apt_get install -y -q --no-install-recommends "${missing[@]}"
fi

# The package's own build dependencies, for the build profiles in use
# (DEB_BUILD_PROFILES=nocheck leaves out what only the tests need).
if ((build_deps)); then
  profiles=()
  [[ -n ${DEB_BUILD_PROFILES:-} ]] && profiles=(-P "${DEB_BUILD_PROFILES// /,}")
  if ! dpkg-checkbuilddeps "${profiles[@]}" >/dev/null 2>&1; then
    echo "Installing the build dependencies of debian/control"
    apt_get build-dep -y -q --no-install-recommends "${profiles[@]}" ./
  fi
fi
