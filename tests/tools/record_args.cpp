// A stand-in for a started program: appends its arguments, one per line, to
// the file named by RECORD_ARGS_FILE (default "args.txt"), prints a line and
// exits with RECORD_ARGS_STATUS (default 0).
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* file = std::getenv("RECORD_ARGS_FILE");
  FILE* out = std::fopen(file ? file : "args.txt", "ab");
  if (out == nullptr) return 2;
  std::fprintf(out, "%s\n", argv[0]);
  for (int i = 1; i < argc; ++i) std::fprintf(out, "[%s]\n", argv[i]);
  std::fclose(out);
  std::printf("record_args: %d arguments\n", argc - 1);
  const char* status = std::getenv("RECORD_ARGS_STATUS");
  return status ? std::atoi(status) : 0;
}
