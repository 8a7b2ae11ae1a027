// The console's device on a Windows host. On a console window the text goes
// through the wide-character console API, so code page 866 shows right
// whatever the console's code page, and colours through its attributes. When
// the output is a file or a pipe it is plain text lines, UTF-8 unless
// QUORVIK_CONSOLE_CHARSET is cp866, as on every host. Diagnostics go to the
// standard error handle, a console window or a file of its own.
#include <windows.h>

#include <string>

#include "platform/host.h"
#include "platform/win32_host.h"

namespace qv {

namespace {

constexpr UINT kOemRussian = 866;

// The console's output code page before the run, put back however the
// program ends; 0 when it was not changed.
UINT g_saved_code_page = 0;

BOOL WINAPI RestoreCodePageOnBreak(DWORD) {
  if (g_saved_code_page != 0) SetConsoleOutputCP(g_saved_code_page);
  return FALSE;  // the break goes on to its usual end
}

bool VariableIs(const wchar_t* name, const wchar_t* value) {
  wchar_t text[32];
  const DWORD n = GetEnvironmentVariableW(name, text, 32);
  return n > 0 && n < 32 && lstrcmpiW(text, value) == 0;
}

bool VariableSet(const wchar_t* name) {
  wchar_t text[2];
  const DWORD n = GetEnvironmentVariableW(name, text, 2);
  return n > 0;
}

class Win32Terminal : public Terminal {
 public:
  Win32Terminal()
      : out_(GetStdHandle(STD_OUTPUT_HANDLE)), diagnostic_out_(GetStdHandle(STD_ERROR_HANDLE)) {
    console_ = IsConsole(out_);
    diagnostic_console_ = IsConsole(diagnostic_out_);
    utf8_ = !VariableIs(L"QUORVIK_CONSOLE_CHARSET", L"cp866");
    if (!console_) return;
    colour_ = !VariableSet(L"NO_COLOR");
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(out_, &info)) ordinary_ = info.wAttributes;
    // Programs started from a template inherit the console and print in its
    // code page; with 866 their bytes are the page model's own.
    const UINT code_page = GetConsoleOutputCP();
    if (code_page != kOemRussian && SetConsoleOutputCP(kOemRussian)) {
      g_saved_code_page = code_page;
      SetConsoleCtrlHandler(RestoreCodePageOnBreak, TRUE);
    }
  }

  ~Win32Terminal() override {
    if (!console_) return;
    SetConsoleTextAttribute(out_, ordinary_);
    if (g_saved_code_page != 0) {
      SetConsoleOutputCP(g_saved_code_page);
      g_saved_code_page = 0;
      SetConsoleCtrlHandler(RestoreCodePageOnBreak, FALSE);
    }
  }

  void Put(std::string_view cp866, uint8_t colour) override {
    const HANDLE to = diagnostic_ ? diagnostic_out_ : out_;
    if (!(diagnostic_ ? diagnostic_console_ : console_)) {
      Emit(to, utf8_ ? Cp866ToUtf8(cp866) : std::string(cp866));
      return;
    }
    const bool tinted = colour_ && (colour & 0x0F) != kGrey;
    if (tinted) SetConsoleTextAttribute(to, Attribute(colour));
    const std::wstring wide = WidenCp866(cp866);
    EmitWide(to, wide);
    if (tinted) SetConsoleTextAttribute(to, ordinary_);  // every piece ends grey
  }

  void LineEnd() override {
    const HANDLE to = diagnostic_ ? diagnostic_out_ : out_;
    if (diagnostic_ ? diagnostic_console_ : console_) {
      EmitWide(to, L"\r\n");
    } else {
      Emit(to, "\r\n");
    }
  }

  void SelectStream(Stream stream) override { diagnostic_ = stream == Stream::kDiagnostic; }

  void Clear() override {
    if (!console_) return;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    const COORD origin = {0, 0};
    DWORD done = 0;
    FillConsoleOutputCharacterW(out_, L' ', cells, origin, &done);
    FillConsoleOutputAttribute(out_, ordinary_, cells, origin, &done);
    SetConsoleCursorPosition(out_, origin);
  }

  void Redraw(const TextPage& page) override {
    // A plain output already holds the text once; only a screen is repainted.
    if (!console_) return;
    Clear();
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info)) return;
    const SHORT top = info.srWindow.Top;
    CHAR_INFO cells[TextPage::kRows * TextPage::kColumns];
    for (int row = 0; row < TextPage::kRows; ++row) {
      for (int col = 0; col < TextPage::kColumns; ++col) {
        uint8_t c = page.CharAt(col, row);
        if (c < 0x20 || c == 0x7F) c = ' ';  // control bytes would act, not show
        const char byte = static_cast<char>(c);
        const std::wstring wide = WidenCp866(std::string_view(&byte, 1));
        CHAR_INFO& cell = cells[row * TextPage::kColumns + col];
        cell.Char.UnicodeChar = wide.empty() ? L' ' : wide[0];
        cell.Attributes = colour_ ? Attribute(page.ColourAt(col, row)) : ordinary_;
      }
    }
    const COORD size = {TextPage::kColumns, TextPage::kRows};
    const COORD from = {0, 0};
    SMALL_RECT area = {0, top, TextPage::kColumns - 1,
                       static_cast<SHORT>(top + TextPage::kRows - 1)};
    WriteConsoleOutputW(out_, cells, size, from, &area);
    const COORD cursor = {static_cast<SHORT>(page.column), static_cast<SHORT>(top + page.row)};
    SetConsoleCursorPosition(out_, cursor);
  }

  // Started programs print in the console's code page, set to 866 above, or
  // without a console in the OEM code page, which is 866 on the stations that
  // write Cyrillic; only a system set to UTF-8 throughout has them print that.
  bool TakesUtf8() const override { return !console_ && GetOEMCP() == CP_UTF8; }

  // A file or pipe gets the bytes; a console window shows them as the
  // UTF-8 they are, whatever its code page.
  void WriteData(std::string_view bytes) override {
    if (console_) {
      EmitWide(out_, WidenUtf8(bytes));
      return;
    }
    if (out_ == nullptr || out_ == INVALID_HANDLE_VALUE) return;
    while (!bytes.empty()) {
      DWORD done = 0;
      if (!WriteFile(out_, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr)) {
        ThrowIoFailure(static_cast<int>(GetLastError()), "write", "standard output");
      }
      if (done == 0) ThrowIoFailure(ERROR_WRITE_FAULT, "write", "standard output");
      bytes.remove_prefix(done);
    }
  }

 private:
  // A palette number on the console's own background; grey is the console's
  // ordinary colour.
  WORD Attribute(uint8_t colour) const {
    colour &= 0x0F;
    if (colour == kGrey) return ordinary_;
    return static_cast<WORD>((ordinary_ & 0xF0) | colour);
  }

  static bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
  }

  static void EmitWide(HANDLE to, std::wstring_view text) {
    while (!text.empty()) {
      DWORD done = 0;
      if (!WriteConsoleW(to, text.data(), static_cast<DWORD>(text.size()), &done, nullptr) ||
          done == 0) {
        return;  // an operator's console that went away is no reason to stop
      }
      text.remove_prefix(done);
    }
  }

  static void Emit(HANDLE to, std::string_view bytes) {
    if (to == nullptr || to == INVALID_HANDLE_VALUE) return;
    while (!bytes.empty()) {
      DWORD done = 0;
      if (!WriteFile(to, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) ||
          done == 0) {
        return;
      }
      bytes.remove_prefix(done);
    }
  }

  HANDLE out_;
  HANDLE diagnostic_out_;
  bool console_ = false;
  bool diagnostic_console_ = false;
  bool diagnostic_ = false;
  bool colour_ = false;
  bool utf8_ = true;
  WORD ordinary_ = kGrey;
};

}  // namespace

std::unique_ptr<Terminal> MakeHostTerminal() { return std::make_unique<Win32Terminal>(); }

}  // namespace qv
