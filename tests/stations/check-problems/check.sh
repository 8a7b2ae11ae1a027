# --check wrote nothing and started nothing: the folder holds the station's
# files, byte for byte, and no more (beside the runner's console.txt and the
# poster setup.sh made, which never ran).
set -eu
case_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$case_dir/../../.." && pwd)
status=0
while IFS= read -r f; do
  case "$f" in ./console.txt | ./poster.sh) continue ;; esac
  if [ -f "$case_dir/overlay/$f" ]; then want="$case_dir/overlay/$f"; else want="$repo/examples/station/$f"; fi
  if [ ! -f "$want" ]; then echo "check wrote $f"; status=1
  elif ! cmp -s "$f" "$want"; then echo "check changed $f"; status=1; fi
done < <(find . -type f | sort)
[ ! -e posted.txt ] || { echo "the posting program ran"; status=1; }
exit $status
