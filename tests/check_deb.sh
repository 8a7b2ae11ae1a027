#!/usr/bin/env bash
# The Debian package as a packager and an operator meet it:
#   tests/check_deb.sh PACKAGE.deb
# lintian must report no error and no warning; the programs must be stripped
# and hardened (PIE, full RELRO, stack protector, _FORTIFY_SOURCE); then the
# package is unpacked into a scratch root (dpkg -x), where the installed
# quorvik names the release and the licence, and the installed example
# stations run to the end, as their READMEs say, without a failed posting.
set -euo pipefail
deb=$(realpath "$1")
repo=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/.*kReleaseVersion = "\([^"]*\)".*/\1/p' "$repo/common/messages.h")
failed=0
fail() { echo "check_deb: $*"; failed=1; }

case "$(basename "$deb")" in
  "quorvik_${version}_$(dpkg --print-architecture).deb") ;;
  *) fail "the package is named $(basename "$deb"), not quorvik_${version}_<arch>.deb" ;;
esac

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-deb.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

echo "== lintian $(basename "$deb")"
# Info tags are shown too; only errors and warnings fail.
lintian_status=0
lintian --info --display-info --fail-on error,warning "$deb" > "$scratch/lintian.out" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$scratch/lintian.out" || true
[ $lintian_status = 0 ] || fail "lintian reports errors or warnings (status $lintian_status)"
root=$scratch/root
dpkg -x "$deb" "$root"

echo "== the dependencies"
# The rotated logs kept as .gz are read through zlib.
depends=$(dpkg-deb -f "$deb" Depends)
grep -Eq '(^|, )zlib1g( |,|$)' <<< "$depends" || fail "the package does not depend on zlib1g: $depends"

echo "== the programs: stripped and hardened"
for program in quorvik qv_u; do
  binary=$root/usr/bin/$program
  # Read whole first: grep -q ending early must not fail the pipe.
  header=$(readelf -h "$binary")
  dynamic=$(readelf -d "$binary")
  segments=$(readelf -lW "$binary")
  symbols=$(readelf --dyn-syms -W "$binary")
  sections=$(readelf -SW "$binary")
  grep -q 'Type: *DYN' <<< "$header" || fail "$program is not position independent (PIE)"
  grep -q 'FLAGS_1.*PIE' <<< "$dynamic" || fail "$program has no PIE flag"
  grep -q 'BIND_NOW' <<< "$dynamic" || fail "$program is not bound now (full RELRO)"
  grep -q 'GNU_RELRO' <<< "$segments" || fail "$program has no RELRO segment"
  grep -q '__stack_chk_fail' <<< "$symbols" || fail "$program has no stack protector"
  grep -q '__[a-z_]*_chk@' <<< "$symbols" || fail "$program calls no fortified function (_FORTIFY_SOURCE)"
  if grep -qE '\.symtab|\.debug_' <<< "$sections"; then fail "$program is not stripped"; fi
done

echo "== the installed quorvik --version"
shown=$("$root/usr/bin/quorvik" --version)
echo "$shown"
[ "$(head -1 <<< "$shown")" = "Quorvik $version" ] || fail "--version does not name release $version"
grep -q 'MIT licence' <<< "$shown" || fail "--version does not name the licence"
[ "$("$root/usr/bin/qv_u" --version)" = "$shown" ] || fail "qv_u --version differs"

echo "== the installed example station"
docs=$root/usr/share/doc/quorvik
for file in copyright changelog.gz README.md.gz posting.md.gz running.md.gz \
            examples/station/README.txt examples/station/Quorvik.ini \
            examples/binkd-station/README.md examples/binkd-station/Quorvik.ini \
            examples/binkd-station/binkd.log examples/binlog-station/README.md \
            examples/binlog-station/Quorvik.ini examples/binlog-station/binkd.sts \
            examples/qico-station/README.md examples/qico-station/Quorvik.ini \
            examples/qico-station/qico.log examples/cron.d/quorvik; do
  [ -f "$docs/$file" ] || fail "no /usr/share/doc/quorvik/$file"
done
# Debian's policy: a document over 4 kB is gzipped (the examples stay as
# they are, to be copied and run).
while IFS= read -r -d '' doc; do
  size=$(stat -c %s "$doc")
  [ "$size" -le 4096 ] || fail "${doc#"$root"} is $size bytes and not gzipped"
done < <(find "$docs" -maxdepth 1 -type f ! -name '*.gz' ! -name copyright -print0)

echo "== the daily run's units: installed, enabled by none"
for unit in quorvik@.service quorvik@.timer; do
  [ -f "$root/lib/systemd/system/$unit" ] || fail "no /lib/systemd/system/$unit"
done
if [ -d "$root/etc" ]; then fail "the package brings /etc: $(find "$root/etc" | head -3)"; fi
control=$scratch/control
dpkg -e "$deb" "$control"
for script in postinst preinst; do
  if [ -e "$control/$script" ]; then fail "the package has a $script: it enables nothing"; fi
done
zcat "$docs/changelog.gz" | head -1 | grep -qF "quorvik ($version)" || fail "the changelog's first entry is not $version"
# Each example with the day its log ends on (its README says so).
for example in station:2026-12-22 binkd-station:2026-12-22 binlog-station:2026-12-23 \
               qico-station:2026-12-22; do
  day=${example#*:}
  example=${example%%:*}
  station=$scratch/$example
  cp -r "$docs/examples/$example" "$station"
  status=0
  (cd "$station" && NO_COLOR=1 "$root/usr/bin/quorvik" --date "$day" > run.out 2>&1) || status=$?
  cat "$station/run.out"
  [ $status = 0 ] || fail "the example $example ended with status $status"
  if grep -aq 'Posting program' "$station/run.out"; then fail "a posting of $example failed"; fi
  grep -aq '2 reports done' "$station/run.out" || fail "$example's run did not finish its reports"
  for report in report_en.txt report_ru.txt; do
    [ -s "$station/$report" ] || fail "no $example/$report"
  done
  ls "$station"/outbound/packets/*.pkt > /dev/null 2>&1 || fail "crashwrite wrote no packet for $example"
done

if [ $failed = 0 ]; then echo "check_deb: the package passes"; fi
exit $failed
