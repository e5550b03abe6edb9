#!/usr/bin/env bash
# Makes the Debian package from the build folder given, checks it with Debian's validators
# (lintian, desktop-file-validate, appstreamcli), unpacks it into a throw-away root (dpkg -x)
# and checks it there: its dependencies, its files, the manual page against the help,
# `lorvane --version`, and a first start that copies the installed templates into a new
# data folder.
set -euo pipefail
build="$1"
version="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb=$(find "$work/out" -maxdepth 1 -name 'lorvane_*.deb')
[ -f "$deb" ] || fail "no package in $work/out"

# What the program links, and what Qt loads at run time: the SQLite driver and Qt's own
# Italian texts.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6core6 libqt6widgets6 libqt6printsupport6 libqt6sql6 \
  libqt6sql6-sqlite qt6-translations-l10n libcurl4 libgcab-1.0-0; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

# What a Debian maintainer would run: no error and no warning (info tags may stay).
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian"; }

root="$work/root"
dpkg -x "$deb" "$root"
metainfo=usr/share/metainfo/org.lorvane.lorvane.metainfo.xml
for file in usr/bin/lorvane usr/share/lorvane/templates/ditta.rtf \
  usr/share/lorvane/templates/condizioni.rtf usr/share/lorvane/templates/WebMirvol.cab \
  usr/share/lorvane/captions_en.tsv usr/share/applications/lorvane.desktop \
  usr/share/icons/hicolor/scalable/apps/lorvane.svg usr/share/man/man1/lorvane.1.gz \
  usr/share/doc/lorvane/copyright usr/share/doc/lorvane/changelog.gz "$metainfo"; do
  [ -s "$root/$file" ] || fail "$file missing or empty"
done
desktop-file-validate "$root/usr/share/applications/lorvane.desktop" ||
  fail "lorvane.desktop is not valid"
appstreamcli validate --no-net "$root/$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "$metainfo is not valid"; }

# The manual page, as man shows it, names every job and every option the help lists.
page=$(MANWIDTH=200 man -l "$root/usr/share/man/man1/lorvane.1.gz" 2>"$work/man.log") ||
  { cat "$work/man.log"; fail "man cannot show lorvane(1)"; }
[ ! -s "$work/man.log" ] || { cat "$work/man.log"; fail "man warned about lorvane(1)"; }
help_options() { "$root/usr/bin/lorvane" "$@" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u; }
jobs=$("$root/usr/bin/lorvane" --help | sed -n '/^Commands/,$p' | awk '/^  [a-z]/ { print $1 }')
[ -n "$jobs" ] || fail "--help lists no job"
for name in $jobs; do
  grep -q -- "lorvane $name \[options\]" <<<"$page" || fail "the manual page lacks the job $name"
  for option in $(help_options "$name"); do
    # the job's section runs from its heading to the next job's
    sed -n "/^   lorvane $name \[options\]/,/^   lorvane [a-z-]* \[options\]/p" <<<"$page" |
      grep -q -- "$option" || fail "the manual page lacks $option of $name"
  done
done
for option in $(help_options); do
  grep -q -- "$option" <<<"$page" || fail "the manual page lacks $option"
done

answer=$("$root/usr/bin/lorvane" --version)
[ "$answer" = "Lorvane $version" ] || fail "--version said: $answer"

# A first start takes its templates from the installed folder: change one there and see it
# arrive. transmit prepares the data folder, then stops for want of a server.
printf '{\\rtf1 installed letterhead}' >"$root/usr/share/lorvane/templates/ditta.rtf"
"$root/usr/bin/lorvane" transmit --data-dir "$work/data" >"$work/transmit.log" 2>&1 || true
cmp -s "$root/usr/share/lorvane/templates/ditta.rtf" "$work/data/ditta.rtf" ||
  { cat "$work/transmit.log"; fail "ditta.rtf did not come from the installed templates"; }
cmp -s "$root/usr/share/lorvane/templates/WebMirvol.cab" "$work/data/WebMirvol.cab" ||
  fail "WebMirvol.cab did not come from the installed templates"
# Started as the menu entry starts it: its Exec line, found on the PATH, in a fresh home.
# The first start makes the data folder and waits in the first-run window.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/lorvane.desktop")
mkdir -p "$work/home"
HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" PATH="$root/usr/bin:$PATH" \
  QT_QPA_PLATFORM=offscreen $exec_line >"$work/menu.log" 2>&1 &
started=$!
for _ in $(seq 100); do
  [ -n "$(find "$work/home/.local/share" -name Ordini.mdb 2>/dev/null)" ] && break
  sleep 0.1
done
sleep 1
kill -0 "$started" 2>/dev/null || { cat "$work/menu.log"; fail "the menu entry's program ended"; }
kill "$started"
wait "$started" || true
[ -n "$(find "$work/home/.local/share" -name Ordini.mdb)" ] ||
  { cat "$work/menu.log"; fail "the menu entry's first start made no data folder"; }
# Every job of the command line, from the package and without a display.
data="$work/jobs"
mkdir -p "$work/backup"
job() {
  env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/lorvane" "$@" --data-dir "$data" \
    >"$work/job.log" 2>&1
}
for args in "demo" "print-order 1 --pdf $work/order.pdf" \
  "stats --kind customers --states sent,tosend --csv $work/customers.csv" \
  "backup $work/backup" "restore $work/backup --yes" "history"; do
  # shellcheck disable=SC2086 # the words of one job
  job $args || { cat "$work/job.log"; fail "lorvane $args"; }
done
[ "$(head -c 5 "$work/order.pdf")" = "%PDF-" ] || fail "print-order wrote no PDF"
[ "$(wc -l <"$work/customers.csv")" -gt 1 ] || fail "stats ranked no customer"
# Without a server to send to, or an archive to send again, a job says why and fails.
for args in "transmit" "resend NOSUCHARCHIVE --yes"; do
  # shellcheck disable=SC2086
  if job $args; then fail "lorvane $args succeeded: $(cat "$work/job.log")"; fi
  [ -s "$work/job.log" ] || fail "lorvane $args failed without a word"
done
echo "package $(basename "$deb") runs from $root"
