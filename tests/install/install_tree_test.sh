#!/usr/bin/env bash
# install_tree_test.sh CMAKE BUILD_DIR SOURCE_DIR
# Installs the build tree into a temporary prefix with `cmake --install` and
# checks it as a user's system would see it: every program answers from
# there when started from another directory, the help pages stand where
# provex looks for them, and the desktop entries, icon, man pages and
# metainfo are in place and valid.
set -uo pipefail
cmake_program=$1 build=$2 source=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix elsewhere=$work/elsewhere
mkdir -p "$elsewhere"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! "$cmake_program" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi

# Each program from the prefix, started in a directory that holds nothing.
for program in provex tavo ecfctl; do
  exe=$prefix/bin/$program
  if [[ ! -x $exe ]]; then fail "$program is not installed in bin/"; continue; fi
  version=$(cd "$elsewhere" && timeout 20 "$exe" --version 2>&1)
  status=$?
  [[ $status -eq 0 ]] || fail "$program --version exited $status: $version"
  [[ -n $version ]] || fail "$program --version printed nothing"
  usage=$(cd "$elsewhere" && timeout 20 "$exe" --help 2>&1)
  status=$?
  [[ $status -eq 0 && -n $usage ]] || fail "$program --help exited $status: $usage"
done
[[ -z $(ls -A "$elsewhere") ]] || fail "a program left files in the directory it was started from"

# provex looks for the help pages in the current directory, then in help/
# beside the program, then in ../share/talonex/help from the program's
# directory: the install must put every page of the sources in that last one.
help_dir=$prefix/bin/../share/talonex/help
pages=0
for page in "$source"/help/E??.TXT; do
  name=$(basename "$page")
  pages=$((pages + 1))
  cmp -s "$page" "$help_dir/$name" || fail "help page $name is not where provex looks for it ($help_dir)"
done
((pages >= 50)) || fail "only $pages help pages in the sources"

# Man pages, gzipped and whole.
for program in provex tavo ecfctl; do
  page=$prefix/share/man/man1/$program.1.gz
  if ! gzip -t "$page" 2>/dev/null; then fail "man page $program.1.gz missing or broken"; continue; fi
  head=$(gzip -dc "$page" | grep -m1 '^\.TH')
  [[ $head == ".TH ${program^^} 1 "* ]] || fail "man page $program.1.gz has no .TH $program header: $head"
done

# Desktop entries: valid, starting a program that is installed, with an icon
# that is installed.
for app in provex tavo; do
  entry=$prefix/share/applications/org.talonex.$app.desktop
  if [[ ! -f $entry ]]; then fail "no desktop entry for $app"; continue; fi
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $app: $out"
  [[ -z $out ]] || fail "desktop-file-validate $app says: $out"
  exec_line=$(grep -m1 '^Exec=' "$entry")
  [[ -x $prefix/bin/${exec_line#Exec=} ]] || fail "$app's entry starts '${exec_line#Exec=}', which is not installed"
  icon=$(grep -m1 '^Icon=' "$entry")
  icon=${icon#Icon=}
  for size in 16 32 48 64 128 256; do
    [[ -f $prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png ]] || fail "no ${size}x${size} icon $icon.png"
  done
  [[ -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no scalable icon $icon.svg"
  metainfo=$prefix/share/metainfo/org.talonex.$app.metainfo.xml
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate $app: $out"
done

[[ -f $prefix/share/doc/talonex/copyright ]] || fail "no copyright file"
gzip -t "$prefix/share/doc/talonex/changelog.gz" 2>/dev/null || fail "no changelog.gz"

if ((failures)); then
  echo "install tree: $failures failures"
  exit 1
fi
echo "install tree: everything in place and answering"
