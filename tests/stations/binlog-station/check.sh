# The cut kept the newest whole records below LogFile_Size_Limit (300) and
# the torn record being written: 10 of the 22 records and its 12 bytes.
set -eu
size=$(wc -c < binkd.sts)
if [ "$size" != 292 ]; then echo "binlog-station: the cut log holds $size bytes, not 292"; exit 1; fi
if ! cmp -s binkd.sts <(tail -c 292 binkd.sts.before); then
  echo "binlog-station: the cut log is not the newest 292 bytes of the log"; exit 1
fi
