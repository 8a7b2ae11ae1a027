// Started programs on a Windows host. The program is given by its path,
// taken literally, and gets the parameter text as its command tail unchanged;
// its output comes through a pipe, so it reaches the console and the text
// page model both.
#include <windows.h>

#include "platform/console.h"
#include "platform/host.h"
#include "platform/station_folder.h"
#include "platform/win32_host.h"

namespace qv {

namespace {

constexpr int kStartAttempts = 3;
constexpr DWORD kStartRetryMilliseconds = 100;

class Win32Processes : public Processes {
 public:
  int CanStartIn(const std::string& folder, const std::string& program) override {
    const DWORD attributes = GetFileAttributesW(HostPathW(InFolder(folder, program)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return static_cast<int>(GetLastError());
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? ERROR_DIRECTORY : 0;
  }

  ProgramResult RunIn(const std::string& folder, const std::string& program,
                      const std::vector<std::string>& args, Console& console) override {
    return RunWithTailIn(folder, program, JoinCommandTail(args), console);
  }

  ProgramResult RunWithTailIn(const std::string& folder, const std::string& program,
                              const std::string& tail, Console& console) override {
    ProgramResult result;
    // CreateProcess reads a relative application name against our own
    // folder, so the program's folder is put in front of it; the program
    // still sees itself named as written.
    const std::wstring path = HostPathW(InFolder(folder, program));
    const std::wstring workplace =
        folder.empty() ? std::wstring() : AbsolutePathW(HostPathW(folder));
    // The first word of the command line names the program for its own C
    // runtime; everything after the blank is the tail as given.
    std::wstring command = L"\"" + HostPathW(program) + L"\"";
    if (!tail.empty()) command += L" " + WidenCp866(tail);

    SECURITY_ATTRIBUTES inherit = {};
    inherit.nLength = sizeof inherit;
    inherit.bInheritHandle = TRUE;
    HANDLE ours = nullptr;
    HANDLE theirs = nullptr;
    if (!CreatePipe(&ours, &theirs, &inherit, 0)) {
      result.start_error = static_cast<int>(GetLastError());
      return result;
    }
    SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = theirs;
    startup.hStdError = theirs;
    // Without a console of our own a console program would get a new window;
    // its output comes through the pipe all the same.
    const DWORD flags = GetConsoleCP() != 0 ? 0 : CREATE_NO_WINDOW;
    PROCESS_INFORMATION process = {};
    // The application name makes the path literal: no search along PATH and
    // no extension added.
    // A start the system itself fails with an internal error (Wine does so
    // now and then on a loaded machine) is no answer about the program: it
    // is tried again, twice at the most, a moment later.
    BOOL started = FALSE;
    DWORD start_error = 0;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
      if (attempt > 0) ::Sleep(kStartRetryMilliseconds);
      started = CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE, flags, nullptr,
                               workplace.empty() ? nullptr : workplace.c_str(), &startup, &process);
      start_error = started ? 0 : GetLastError();
      if (started || start_error != ERROR_INTERNAL_ERROR) break;
    }
    // Only the program holds the writing end now, so the pipe ends with it.
    CloseHandle(theirs);
    if (!started) {
      CloseHandle(ours);
      result.start_error = start_error != 0 ? static_cast<int>(start_error) : ERROR_GEN_FAILURE;
      return result;
    }
    CloseHandle(process.hThread);
    result.started = true;

    char block[4096];
    while (true) {
      DWORD got = 0;
      if (!ReadFile(ours, block, sizeof block, &got, nullptr) || got == 0) break;
      console.ProgramOutput(std::string_view(block, got));
    }
    CloseHandle(ours);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    // Wine gives no exit code for a program of its Unix host: -1 then.
    const bool known = GetExitCodeProcess(process.hProcess, &status);
    result.exit_status = known ? static_cast<int>(status) : -1;
    CloseHandle(process.hProcess);
    return result;
  }

  std::optional<std::string> GetEnv(const std::string& name) override {
    const std::wstring key = WidenCp866(name);
    SetLastError(0);
    const DWORD need = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    if (need == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    std::wstring value(need, L'\0');
    const DWORD got = GetEnvironmentVariableW(key.c_str(), value.data(), need);
    if (got >= need) return std::nullopt;  // changed under our feet; treat as unset
    value.resize(got);
    return NarrowToCp866(value);
  }

  void Sleep(uint32_t milliseconds) override { ::Sleep(milliseconds); }
  CommandLineStyle Style() const override { return HostCommandLineStyle(); }
};

}  // namespace

CommandLineStyle HostCommandLineStyle() { return CommandLineStyle::kDos; }

std::unique_ptr<Processes> MakeHostProcesses() { return std::make_unique<Win32Processes>(); }

}  // namespace qv
