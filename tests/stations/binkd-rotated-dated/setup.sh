# The example binkd station's log rotated with logrotate's dateext in the
# middle of the working day (21 Dec 08:00 to 22 Dec): binkd.log-20261221.gz
# holds the day's start, binkd.log-20261222 the day's middle, binkd.log the
# rest, its first line already of the day. Names of other shapes beside it
# are not its predecessors.
set -euo pipefail
log=binkd.log
sed -n '1,100p' "$log" | gzip -n > "$log-20261221.gz"
sed -n '101,180p' "$log" > "$log-20261222"
echo 'not a log' > "$log-2026.gz"
echo 'not a log' > "$log.old"
sed -n '181,$p' "$log" > "$log.new" && mv "$log.new" "$log"
md5sum "$log"-* "$log".old > rotated.md5
