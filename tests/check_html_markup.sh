#!/bin/bash
# The page's markup comes only from literals of the source: each snippet
# below that slips a run-time text in as markup must not compile, and the
# snippet that uses the type as intended must.
#   check_html_markup.sh CXX SOURCE_DIR
set -u
CXX=$1
SRC=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0

compile() {  # name body -> compiler's status
  {
    echo '#include <string>'
    echo '#include "stat/export/html.h"'
    echo 'using namespace qv;'
    echo "void Try(const std::string& text, const char* pointer) { (void)text; (void)pointer; $2 }"
  } >"$work/$1.cpp"
  "$CXX" -std=c++20 -fsyntax-only -I "$SRC" "$work/$1.cpp" 2>"$work/$1.err"
}

if ! compile intended 'Html h = Markup("<p>"); h += "</p>"; h += Html::Escaped(text); h = "<a>" + h;'; then
  echo "FAIL: the intended use does not compile:"
  cat "$work/intended.err"
  exit 1
fi

while IFS='|' read -r name body; do
  if compile "$name" "$body"; then
    echo "FAIL: $name compiles: $body"
    faults=$((faults + 1))
  fi
done <<'CASES'
a_string|Html h; h += text;
a_string_made_markup|Html h = Markup(text.c_str());
a_pointer|Html h; h += pointer;
a_pointer_made_markup|Html h = Markup(pointer);
an_array_filled_at_run_time|char b[4] = "abc"; b[0] = pointer[0]; Html h; h += b;
an_array_made_markup|char b[4] = "abc"; Html h{Markup(b)};
a_view|Html h; h += std::string_view(text);
a_string_joined|Html h = Markup("<p>"); h = h + text;
CASES

if [ "$faults" -ne 0 ]; then
  echo "$faults run-time texts pass as markup"
  exit 1
fi
echo "markup: only literals"
