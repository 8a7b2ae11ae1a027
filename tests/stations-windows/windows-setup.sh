# A station of tests/stations as an operator on Windows sets it up: reached
# as C:\STATION (a folder of Wine's C: drive that leads to the scratch copy),
# named with backslashes and in upper case; the files it replaces keep the
# names they are stored and compared under. The posting program is a
# stand-in, C:\STATION\FE\FEUTIL.EXE, that records the command line it gets;
# the backup copy is made by the command interpreter's own copy.
set -eu
prefix=${WINEPREFIX:-$HOME/.wine}
ln -sfn "$PWD" "$prefix/drive_c/STATION"
mkdir -p FE
cp "$QUORVIK_BIN_DIR/record_tail.exe" FE/FEUTIL.EXE
# Values in the station's files end with CR LF.
sed -i \
  -e 's/^Log_Path: \(.*\)\r$/Log_Path: C:\\STATION\\\U\1\E\r/' \
  -e 's/^Template_FileName: \(.*\)\r$/Template_FileName: C:\\STATION\\\U\1\E\r/' \
  -e 's/^Outbound_Path: \(.*\)\r$/Outbound_Path: C:\\STATION\\\U\1\E\r/' \
  -e 's/^Archive_Name: \(.*\)\r$/Archive_Name: C:\\STATION\\\U\1\E\r/' \
  -e 's/^LangSet: \(.*\)\r$/LangSet: \U\1\E\r/' \
  -e 's/^PostProgram_Directory: .*\r$/PostProgram_Directory: C:\\STATION\\FE\r/' \
  -e 's/^PostProgram_Template: @Path\\[^ ]*/PostProgram_Template: @Path\\FEUTIL.EXE/' \
  Quorvik.ini
sed -i -e 's|^\(@ExecuteProgram(#COMSPEC,/C \)cp \([^)]*\))|\1copy \2 >nul)|' quorvik.tpl
