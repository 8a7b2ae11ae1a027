# The posting program got each command tail exactly as the settings build
# it: the macros replaced, the blanks and double quotes left as they are.
set -eu
export LC_ALL=C
setting() { grep -a "^$1: " Quorvik.ini | tr -d '\r' | sed -e "s/^$1: //" -e 's/^"\(.*\)"$/\1/'; }
template=$(setting PostProgram_Template)
template=${template#@Path\\FEUTIL.EXE}
post() {  # report file, subject (UTF-8)
  local tail=${template//@ReportFileName/$1}
  tail=${tail//@Area/$(setting Report_Area)}
  tail=${tail//@From/$(setting From_Field)}
  tail=${tail//@To/$(setting To_Field)}
  tail=${tail//@Subject/$2}
  printf '"C:\\STATION\\FE\\FEUTIL.EXE"%s\n' "$tail"
}
{
  post report_en.txt "$(grep -a -o 'PostStatistics([^,]*' quorvik.tpl | cut -c16-)"
  post report_ru.txt "$(grep -a -o 'PostStatistics([^,]*' russian.tpl | cut -c16- | iconv -f cp866 -t utf-8)"
} > tails.expected
if ! cmp -s tails.expected args.txt; then
  echo "the posting program got other command lines:"
  diff tails.expected args.txt || true
  exit 1
fi
