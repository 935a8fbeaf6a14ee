#!/usr/bin/env bash
# install_tree_test.sh CMAKE BUILD_DIR SOURCE_DIR
# Installs the build tree into a temporary prefix with `cmake --install` and
# checks it as a user's system would see it: every program answers from
# there when started from another directory, the help pages stand where
# provex looks for them, and the desktop entries, icon, man pages and
# metainfo are in place and valid, each window carrying the class its
# desktop entry names.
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

# Man pages, gzipped and whole, each in its section; every page of ours
# that one of them refers to is installed too.
for page in provex.1 tavo.1 ecfctl.1 talonex-roteiro.5; do
  name=${page%.*} section=${page##*.}
  file=$prefix/share/man/man$section/$page.gz
  if ! gzip -t "$file" 2>/dev/null; then fail "man page $page.gz missing or broken"; continue; fi
  head=$(gzip -dc "$file" | grep -m1 '^\.TH')
  [[ $head == ".TH ${name^^} $section "* ]] || fail "man page $page.gz has no .TH ${name^^} $section header: $head"
  while read -r ref; do
    ref_name=${ref%%(*} ref_section=${ref#*(}
    ref_section=${ref_section%)}
    [[ -f $prefix/share/man/man$ref_section/$ref_name.$ref_section.gz ]] ||
      fail "man page $page refers to $ref, which is not installed"
  done < <(gzip -dc "$file" | sed -n 's/^\.BR \(provex\|tavo\|ecfctl\|talonex\\-[a-z]*\) (\([1-8]\)).*/\1(\2)/p' | sed 's/\\-/-/g' | sort -u)
done

# Desktop entries: valid, starting a program that is installed, with an icon
# that is installed.
for app in provex tavo; do
  entry=$prefix/share/applications/org.talonex.$app.desktop
  if [[ ! -f $entry ]]; then fail "no desktop entry for $app"; continue; fi
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $app: $out"
  [[ -z $out ]] || fail "desktop-file-validate $app says: $out"
  # The entry and each of its actions start a program that is installed.
  while read -r exec_line; do
    command=${exec_line#Exec=}
    [[ -x $prefix/bin/${command%% *} ]] || fail "$app's entry starts '$command', which is not installed"
  done < <(grep '^Exec=' "$entry")
  icon=$(grep -m1 '^Icon=' "$entry")
  icon=${icon#Icon=}
  for size in 16 32 48 64 128 256; do
    [[ -f $prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png ]] || fail "no ${size}x${size} icon $icon.png"
  done
  [[ -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no scalable icon $icon.svg"
  metainfo=$prefix/share/metainfo/org.talonex.$app.metainfo.xml
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate $app: $out"
done

# The window of each program carries the class its desktop entry names
# (StartupWMClass), by which a desktop on X11 ties the window to the entry;
# on a virtual X display of the test's own, Xvfb picking a free number.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null; then
  mkfifo "$work/displayfd"
  exec {displayfd}<>"$work/displayfd"
  Xvfb -displayfd "$displayfd" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  if read -r -t 20 -u "$displayfd" number; then
    for app in provex tavo; do
      wanted=$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/org.talonex.$app.desktop")
      [[ -n $wanted ]] || { fail "$app's desktop entry names no StartupWMClass"; continue; }
      args=()
      [[ $app == provex ]] && args=(--no-journal)
      (cd "$elsewhere" && exec env DISPLAY=":$number" QT_QPA_PLATFORM=xcb HOME="$work/home" \
        XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" "$prefix/bin/$app" "${args[@]}") >"$work/$app.log" 2>&1 &
      pid=$!
      window=$(DISPLAY=":$number" timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n1)
      if [[ -z $window ]]; then
        fail "$app showed no window on the virtual display: $(cat "$work/$app.log")"
      else
        class=$(DISPLAY=":$number" xprop -id "$window" WM_CLASS)
        # WM_CLASS(STRING) = "instance", "class"
        [[ $class == *", \"$wanted\"" ]] || fail "$app's window has $class; its desktop entry says StartupWMClass=$wanted"
      fi
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    done
  else
    fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
else
  fail "Xvfb, xdotool or xprop missing (packages xvfb, xdotool, x11-utils) for the window class check"
fi

[[ -f $prefix/share/doc/talonex/copyright ]] || fail "no copyright file"
gzip -t "$prefix/share/doc/talonex/changelog.gz" 2>/dev/null || fail "no changelog.gz"

if ((failures)); then
  echo "install tree: $failures failures"
  exit 1
fi
echo "install tree: everything in place and answering"
