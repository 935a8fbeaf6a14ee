#!/usr/bin/env bash
# Builds the Debian packages talonex and talonex-dbgsym into build-deb/ with
# dpkg-buildpackage -us -uc -b (debian/ says how), after installing what the
# build needs (debian/control's Build-Depends). The tests run in the build;
# DEB_BUILD_OPTIONS=nocheck leaves them out. With --lint, lintian checks the
# result and any error or warning fails the script.
#   bash scripts/package.sh [--lint]
#   sudo apt install ./build-deb/talonex_*.deb
# The build runs on a copy of the work tree (its tracked files and the new
# ones git does not ignore) in build-deb/talonex/, so the tree is left as it
# was. Outside a release tag (git describe --exact-match) the version of
# debian/changelog gets +git<date>.<commit>, the commit's date and short hash
# (and .dirty when the tree differs from the commit), from a changelog entry
# made in the copy; its date is the commit's, so that the same commit builds
# to the same bytes (dh takes SOURCE_DATE_EPOCH from it).
# CMAKE_CXX_COMPILER_LAUNCHER=ccache in the environment reaches the build.
set -euo pipefail
cd "$(dirname "$0")/.."

lint=0
for arg in "$@"; do
  case $arg in
    --lint) lint=1 ;;
    -h | --help) sed -n '2,17s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "package.sh: unknown argument '$arg' (try --help)" >&2; exit 2 ;;
  esac
done
git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  { echo "package.sh: not a git work tree; in an unpacked source tree run dpkg-buildpackage -us -uc -b" >&2; exit 2; }

# nocheck in the build options is also the nocheck build profile, which
# leaves out the build dependencies that only the tests need.
profiles=${DEB_BUILD_PROFILES:-}
if [[ " ${DEB_BUILD_OPTIONS:-} " == *" nocheck "* && " $profiles " != *" nocheck "* ]]; then
  profiles="${profiles:+$profiles }nocheck"
fi
export DEB_BUILD_PROFILES=$profiles
purposes=(package)
((lint)) && purposes+=(lint)
bash scripts/install-deps.sh "${purposes[@]}"

# The version: debian/changelog's, which must be the CMake project's.
release=$(dpkg-parsechangelog -S Version)
project=$(sed -n 's/^project(talonex VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [[ $release != "$project" ]]; then
  echo "package.sh: debian/changelog is at $release but CMakeLists.txt at $project; add a changelog entry (dch -v $project)" >&2
  exit 1
fi
version=$release
if tag=$(git describe --exact-match --tags HEAD 2>/dev/null); then
  if [[ ${tag#v} != "$release" ]]; then
    echo "package.sh: the tag $tag is no version $release of debian/changelog" >&2
    exit 1
  fi
else
  epoch=$(git log -1 --format=%ct HEAD)
  version="$release+git$(date -u -d "@$epoch" +%Y%m%d).$(git rev-parse --short=7 HEAD)"
  [[ -z $(git status --porcelain --untracked-files=normal) ]] || version+=.dirty
fi

out=build-deb
src=$out/talonex
rm -rf "$out"
mkdir -p "$src"
git ls-files -z --cached --others --exclude-standard |
  tar --null --files-from=- --ignore-failed-read -cf - | tar -xf - -C "$src"

if [[ $version != "$release" ]]; then
  maintainer=$(sed -n 's/^Maintainer: *//p' debian/control)
  {
    echo "talonex ($version) UNRELEASED; urgency=medium"
    echo
    echo "  * Snapshot of $(git describe --tags --always HEAD) ($(git rev-parse HEAD))."
    echo
    echo " -- $maintainer  $(LC_ALL=C date -u -R -d "@$epoch")"
    echo
    cat debian/changelog
  } >"$src/debian/changelog"
fi

(cd "$src" && dpkg-buildpackage -us -uc -b -jauto ${profiles:+-P"${profiles// /,}"})
echo "Packages:"
ls -l "$out"/*.deb
if ((lint)); then
  lintian --display-info --fail-on error,warning "$out"/talonex_*.changes
fi
