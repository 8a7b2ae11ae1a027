# The rotated files are read, never written, cut or erased.
set -euo pipefail
md5sum --quiet -c rotated.md5
