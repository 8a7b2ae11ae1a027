// A stand-in for a started Windows program: appends the command line it was
// given, whole and in UTF-8, as one line to the file named by
// RECORD_ARGS_FILE (default "args.txt"), prints a line and exits with
// RECORD_ARGS_STATUS (default 0).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
  const wchar_t* line = GetCommandLineW();
  const int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(n > 0 ? static_cast<size_t>(n - 1) : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8.data(), n, nullptr, nullptr);
  const char* file = std::getenv("RECORD_ARGS_FILE");
  FILE* out = std::fopen(file ? file : "args.txt", "ab");
  if (out == nullptr) return 2;
  std::fprintf(out, "%s\n", utf8.c_str());
  std::fclose(out);
  // "Готово" in code page 866, as a DOS-era program prints it.
  std::fputs("record_tail: \x83\xae\xe2\xae\xa2\xae\n", stdout);
  const char* status = std::getenv("RECORD_ARGS_STATUS");
  return status ? std::atoi(status) : 0;
}
