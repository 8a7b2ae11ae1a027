# The reports reached their echo area: crashwrite wrote packets holding the
# area, the sender, the subject and the report's text.
set -eu
ls outbound/packets/*.pkt >/dev/null
# The charset kludge of the templates reached the messages as a kludge line.
for want in 'AREA:STAT.EXAMPLE' 'Statistics Center' 'Daily statistics' 'Quorvik Example Station' \
            $'\r\x01CHRS: CP866 2\r'; do
  if ! grep -aqF "$want" outbound/packets/*.pkt; then
    echo "no packet holds: $want"
    exit 1
  fi
done
