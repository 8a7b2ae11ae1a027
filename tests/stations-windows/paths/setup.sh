# The example station as an operator on Windows sets it up: reached as
# C:\STATION (a folder of Wine's C: drive that leads to this scratch copy),
# named with backslashes and in upper case; the files it replaces keep the
# names they are stored and compared under.
set -eu
prefix=${WINEPREFIX:-$HOME/.wine}
ln -sfn "$PWD" "$prefix/drive_c/STATION"
# Values in the settings file end with CR LF.
sed -i \
  -e 's/^Log_Path: \(.*\)\r$/Log_Path: C:\\STATION\\\U\1\E\r/' \
  -e 's/^Template_FileName: \(.*\)\r$/Template_FileName: C:\\STATION\\\U\1\E\r/' \
  -e 's/^Outbound_Path: \(.*\)\r$/Outbound_Path: C:\\STATION\\\U\1\E\r/' \
  -e 's/^Archive_Name: \(.*\)\r$/Archive_Name: C:\\STATION\\\U\1\E\r/' \
  -e 's/^LangSet: \(.*\)\r$/LangSet: \U\1\E\r/' \
  -e 's|^PostProgram_Directory: /\(.*\)\r$|PostProgram_Directory: Z:\\\1\r|' \
  Quorvik.ini
sed -i -e '/^PostProgram_Directory: /s|/|\\|g' Quorvik.ini
