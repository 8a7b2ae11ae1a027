# The example station set up the Windows way.
. "$(dirname "${BASH_SOURCE[0]}")/../windows-setup.sh"
