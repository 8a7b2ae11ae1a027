#!/usr/bin/env bash
# The layers include one way: a file of the product may include files of its
# own layer and of the layers below it, never of one above.
#   platform < common < stat/log < stat/archive < stat/bands < stat/template
#   < stat/export < stat/run
# upgrade/ (qv_u) stands on common and platform alone. Tests, their support
# headers and the fakes may reach any layer. A StopError is shown
# (ShowStopError) only in stat/run/ and upgrade/.
#   tests/check_layers.sh [SOURCE_DIR]
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"

layers=(platform common stat/log stat/archive stat/bands stat/template stat/export stat/run)
rank() {
  local i
  for i in "${!layers[@]}"; do
    if [ "${layers[$i]}" = "$1" ]; then echo "$i"; return; fi
  done
  echo -1
}

status=0
check() {  # file, its layer's rank, the highest rank it may include
  local file=$1 own=$2 top=$3 included layer r
  while IFS= read -r included; do
    layer=$(dirname "$included")
    r=$(rank "$layer")
    [ "$r" -lt 0 ] && continue  # not a layer of the product (tests/, fuzz/)
    if [ "$r" -gt "$top" ]; then
      echo "$file includes $included, of a higher layer"
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
}

product_files() {
  find "$1" -maxdepth 1 \( -name '*.h' -o -name '*.cpp' \) ! -name '*_test.cpp' \
    ! -name '*_test_support.h' ! -name 'fake_*' ! -name '*_test_folder.h' | sort
}

for layer in "${layers[@]}"; do
  r=$(rank "$layer")
  while IFS= read -r file; do check "$file" "$r" "$r"; done < <(product_files "$layer")
done
while IFS= read -r file; do check "$file" -1 "$(rank common)"; done < <(product_files upgrade)

# A stop is shown by the program's edge alone: the stages below throw it.
for layer in "${layers[@]}"; do
  [ "$layer" = stat/run ] && continue
  while IFS= read -r file; do
    [ "$file" = common/messages.cpp ] || [ "$file" = common/messages.h ] && continue
    if grep -q 'ShowStopError' "$file"; then
      echo "$file shows a StopError; only stat/run/ and upgrade/ do"
      status=1
    fi
  done < <(product_files "$layer")
done

[ "$status" = 0 ] && echo "every layer includes only itself and the layers below"
exit "$status"
