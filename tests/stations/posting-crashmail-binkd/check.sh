# The rest of the crashmail and binkd recipes of docs/posting.md: the toss
# puts both reports into STAT.EXAMPLE and exports them to the uplink, and a
# poll with binkd hands them to the uplink, a second binkd on the loopback
# interface, whose inbound then holds the reports' text.
set -eu
export LC_ALL=C
recipe="$(dirname "${BASH_SOURCE[0]}")/../../../packaging/posting_recipe.sh"
for tool in crashmail binkd python3; do
  command -v $tool >/dev/null || { echo "$tool is not installed (.ci/run installs it)"; exit 1; }
done
ftn=$PWD/ftn
mkdir -p "$ftn/etc" "$ftn/log" "$ftn/inb" "$ftn/outb"
paths="s|/var/spool/ftn|$ftn|g; s|/var/log|$ftn/log|g; s|/etc/crashmail|$ftn/etc|g; s|/etc/binkd|$ftn/etc|g"

SED="$paths" bash "$recipe" show crashmail-prefs > "$ftn/etc/crashmail.prefs"
toss=$(SED="$paths" bash "$recipe" show crashmail-toss)
$toss > toss.out 2>&1 || { cat toss.out; echo "the toss failed"; exit 1; }
grep -q 'Area STAT.EXAMPLE -- 2 messages' toss.out || { cat toss.out; echo "the toss did not import both reports"; exit 1; }
messages=$(grep -alF 'Daily statistics of Quorvik Example Station' "$ftn"/msg/STAT.EXAMPLE/*.msg | wc -l)
[ "$messages" = 1 ] || { echo "STAT.EXAMPLE holds $messages English reports, not 1"; exit 1; }
[ -s "$ftn/outb/139c0001.flo" ] || { ls -R "$ftn/outb"; echo "the toss exported nothing to 2:5020/1"; exit 1; }

# The uplink 2:5020/1 on a free port of 127.0.0.1 only.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
up=$PWD/uplink
mkdir -p "$up/inb" "$up/outb"
cat > "$up/binkd.cfg" <<CFG
domain fidonet $up/outb 2
address 2:5020/1@fidonet
sysname "Uplink"
sysop "Uplink sysop"
location "Loopback"
nodeinfo 115200,TCP,BINKP
listen 127.0.0.1:$port
inbound $up/inb
log $up/binkd.log
conlog 0
node 2:5020/9999@fidonet - secret
CFG
{
  SED="$paths; s|uplink.example.org|127.0.0.1:$port|" bash "$recipe" show binkd-cfg
  cat <<CFG
sysname "Quorvik Example Station"
sysop "Ivan Petrov"
location "Loopback"
nodeinfo 115200,TCP,BINKP
inbound $ftn/inb
log $ftn/log/binkd.log
conlog 0
CFG
} > "$ftn/etc/binkd.cfg"
binkd -s "$up/binkd.cfg" > /dev/null 2>&1 &
uplink=$!
trap 'kill $uplink 2>/dev/null || true; wait $uplink 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -qs 'listen on' "$up/binkd.log" && break
  sleep 0.1
done
poll=$(SED="$paths" bash "$recipe" show binkd-poll)
timeout 60 $poll > /dev/null 2>&1 || { cat "$ftn/log/binkd.log"; echo "the poll failed"; exit 1; }
grep -q 'done (to 2:5020/1@fidonet, OK' "$ftn/log/binkd.log" || { cat "$ftn/log/binkd.log"; echo "no session with the uplink"; exit 1; }
[ ! -f "$ftn/outb/139c0001.flo" ] || { echo "the flow file for 2:5020/1 is still there"; exit 1; }
for want in 'AREA:STAT.EXAMPLE' 'Daily statistics of Quorvik Example Station' 'Quorvik statistics of 2:5020/9999'; do
  if ! cat "$up"/inb/*.pkt 2>/dev/null | grep -aqF "$want"; then
    ls -l "$up/inb"
    echo "the uplink received no packet holding: $want"
    exit 1
  fi
done
