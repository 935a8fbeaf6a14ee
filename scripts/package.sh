#!/usr/bin/env bash
# Builds the Debian package build/talonex_VERSION_ARCH.deb with CPack.
# Installs what the build needs, and what the package needs besides:
# dpkg-dev (dpkg-shlibdeps computes the dependencies from the programs'
# shared libraries) and file. With --lint it also runs lintian on the package.
#   bash scripts/package.sh [--lint]
#   sudo apt install ./build/talonex_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

lint=0
for arg in "$@"; do
  case $arg in
    --lint) lint=1 ;;
    -h | --help) sed -n '2,7s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "package.sh: unknown argument '$arg' (try --help)" >&2; exit 2 ;;
  esac
done

tools=(dpkg-dev file)
((lint)) && tools+=(lintian)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO=sudo
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

bash scripts/build.sh
rm -f build/talonex_*.deb
(cd build && cpack -G DEB)
package=$(ls build/talonex_*.deb)
echo "Package: $package"
if ((lint)); then
  lintian --display-info "$package"
fi
