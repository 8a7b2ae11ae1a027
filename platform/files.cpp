// The parts of the file interfaces that every host shares.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace qv {

namespace {

constexpr size_t kCopyBlock = 1 << 20;

}  // namespace

// The members are set in the order the class declares them, with text_ last, so the message can
// read error, action and path. A 0 is replaced before the text is built, so the field and the
// message name the same number.
IoFailure::IoFailure(int error_number, std::string failed_action, std::string failed_path)
    : error(error_number != 0 ? error_number : kHostIoError),
      action(std::move(failed_action)),
      path(std::move(failed_path)),
      text_(action + " of \"" + path + "\": " + SystemErrorText(error) + " (error " +
            std::to_string(error) + ")") {}

void ThrowIoFailure(int error, std::string action, std::string path) {
  throw IoFailure(error, std::move(action), std::move(path));
}

int64_t OutputFile::CopyFrom(InputFile& from, int64_t most) {
  std::vector<char> buffer(kCopyBlock);
  int64_t copied = 0;
  while (copied < most) {
    // The smaller is picked in int64_t, so a huge `most` is not narrowed first. With `most` at
    // 1048586 and full reads, the asks are 1048576 and then 10.
    const size_t ask = static_cast<size_t>(std::min<int64_t>(most - copied, kCopyBlock));
    const size_t n = from.Read(buffer.data(), ask);
    if (n == 0) break;
    Write(std::string_view(buffer.data(), n));
    copied += static_cast<int64_t>(n);
  }
  return copied;
}

// Only a failed open comes back as an IoError; a Read that fails throws through.
IoResult<std::string> ReadWholeFile(FileSystem& fs, const std::string& path) {
  IoResult<std::unique_ptr<InputFile>> opened = fs.OpenRead(path);
  if (!opened) return IoError(opened.error());
  std::unique_ptr<InputFile> in = std::move(*opened);
  std::string content;
  char block[16384];
  while (true) {
    const size_t n = in->Read(block, sizeof block);
    if (n == 0) break;
    content.append(block, n);
  }
  return content;
}

}  // namespace qv
