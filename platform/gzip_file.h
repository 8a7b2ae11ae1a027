// A gzip-compressed file read as the bytes it holds: rotated logs are kept
// so. The bytes are inflated as they are read, never held whole.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "platform/files.h"

namespace qv {

// A compressed file whose bytes do not inflate (not gzip data, damaged or
// cut short): the file's path and what is wrong with it.
class DamagedFile : public std::exception {
 public:
  DamagedFile(std::string file_path, std::string what_is_wrong);
  const char* what() const noexcept override { return text_.c_str(); }
  std::string path;
  std::string reason;

 private:
  std::string text_;
};

// Whether a file's name says it is gzip-compressed (".gz", any letter case).
bool IsGzipName(const std::string& path);

// The inflated bytes of the gzip file `raw` opened at `path` (several
// members one after another read as one stream). Read throws DamagedFile
// where the bytes do not inflate, and the IoFailure of `raw`. Size is the
// compressed size; Seek inflates again from the start.
std::unique_ptr<InputFile> GzipInput(std::unique_ptr<InputFile> raw, std::string path);

}  // namespace qv
