// Text written the DOS way: lines ended by CR LF, and the append to a text
// file that never glues a new line onto the old last one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace qv {

// Writes text lines ended by CR LF.
class TextWriter {
 public:
  explicit TextWriter(std::unique_ptr<OutputFile> file);
  ~TextWriter();
  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  void Flush();
  void Sync();
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::unique_ptr<OutputFile> file_;
  std::string pending_;
};

// Opens a text file for appending so that a new line never glues onto the old
// last one: a final ^Z is dropped and an unterminated last line is ended.
// Fails when the file does not exist; a failure after it was opened is thrown.
IoResult<std::unique_ptr<OutputFile>> OpenTextAppend(FileSystem& fs, const std::string& path);

}  // namespace qv
