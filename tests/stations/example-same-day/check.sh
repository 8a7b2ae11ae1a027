# The same packets as a single run of the example station.
. "$(dirname "${BASH_SOURCE[0]}")/../example/check.sh"
