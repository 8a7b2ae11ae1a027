#!/usr/bin/env bash
# The systemd units of the package as systemd reads them: an instance of
# each for the station /srv/fido/station, checked by systemd-analyze verify
# (the service starting the built quorvik), which must find nothing to say.
# Skipped where systemd-analyze is missing or cannot verify here.
#   tests/check_units.sh BIN_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
repo=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v systemd-analyze > /dev/null; then
  echo "check_units: no systemd-analyze; skipped"
  exit 77
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-units.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() { echo "check_units: $*"; failed=1; }

# /srv/fido/station, escaped as systemd does.
instance=$(systemd-escape --path /srv/fido/station)
[ "$instance" = "srv-fido-station" ] || fail "the instance of /srv/fido/station is $instance"
service=$scratch/quorvik@$instance.service
timer=$scratch/quorvik@$instance.timer
sed "s|/usr/bin/quorvik|$bin/quorvik|" "$repo/packaging/systemd/quorvik@.service" > "$service"
cp "$repo/packaging/systemd/quorvik@.timer" "$timer"

# A machine without a running systemd may not verify at all: a unit known
# good tells.
probe=$scratch/probe.service
printf '[Service]\nType=oneshot\nExecStart=/bin/true\n' > "$probe"
if ! systemd-analyze verify --man=no "$probe" > /dev/null 2>&1; then
  echo "check_units: systemd-analyze cannot verify units here; skipped"
  exit 77
fi

status=0
said=$(cd "$scratch" && systemd-analyze verify --man=no "./$(basename "$timer")" \
       "./$(basename "$service")" 2>&1) || status=$?
[ $status -eq 0 ] || fail "systemd-analyze verify ended with $status"
[ -z "$said" ] || fail "systemd-analyze verify says: $said"

# What the instance runs and when, as systemd expands it.
exec_start=$(grep '^ExecStart=' "$repo/packaging/systemd/quorvik@.service")
[ "$exec_start" = "ExecStart=/usr/bin/quorvik -C %f" ] || fail "the service starts $exec_start"
grep -qx 'OnCalendar=\*-\*-\* 07:15:00' "$timer" || fail "the timer is not at 07:15"
next=$(systemd-analyze calendar '*-*-* 07:15:00' | sed -n 's/.*Normalized form: //p')
[ "$next" = "*-*-* 07:15:00" ] || fail "systemd reads the time as \"$next\""
exit $failed
