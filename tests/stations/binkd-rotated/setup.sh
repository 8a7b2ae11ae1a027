# The example binkd station's log as logrotate leaves it when it rotated in
# the middle of the working day (21 Dec 08:00 to 22 Dec), twice, and in the
# middle of two interleaved sessions: binkd.log.2.gz holds the day's start,
# binkd.log.1 the day's middle, binkd.log the rest. binkd.log.3.gz lies
# before the day and is no gzip data: the run must not read that far.
set -euo pipefail
log=binkd.log
sed -n '23,80p' "$log" | gzip -n > "$log.2.gz"
sed -n '81,150p' "$log" > "$log.1"
echo 'not gzip data' > "$log.3.gz"
sed -n '151,$p' "$log" > "$log.new" && mv "$log.new" "$log"
md5sum "$log".* > rotated.md5
