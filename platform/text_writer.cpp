// CR LF lines and the text append.
#include "platform/text_writer.h"

#include <algorithm>
#include <cerrno>

#include "platform/text_reader.h"

namespace qv {

namespace {

// Written text is handed to the file in pieces of about this size.
constexpr size_t kBlock = 64 * 1024;

}  // namespace

TextWriter::TextWriter(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}

TextWriter::~TextWriter() {
  if (!file_) return;
  try {
    Flush();
  } catch (const IoFailure&) {
    // A destructor cannot report; callers that care call Close().
  }
}

void TextWriter::Write(std::string_view text) {
  if (!file_) return;
  pending_.append(text);
  if (pending_.size() >= kBlock) Flush();
}

void TextWriter::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextWriter::Flush() {
  if (!file_ || pending_.empty()) return;
  std::string out;
  out.swap(pending_);
  file_->Write(out);
}

void TextWriter::Sync() {
  if (!file_) return;
  Flush();
  file_->Sync();
}

void TextWriter::Close() {
  if (!file_) return;
  std::unique_ptr<OutputFile> file = std::move(file_);
  std::string out;
  out.swap(pending_);
  if (!out.empty()) file->Write(out);
  file->Close();
}

IoResult<std::unique_ptr<OutputFile>> OpenTextAppend(FileSystem& fs, const std::string& path) {
  IoResult<std::unique_ptr<OutputFile>> out = fs.OpenAppend(path);
  if (!out) return out;
  // Past this point the file exists and can be written: a failure is a real
  // fault and is thrown, so that no caller mistakes it for a missing file and
  // creates the file anew over the old text.
  int64_t end = fs.Size(path).OrThrow("size", path);
  char tail[2] = {0, 0};
  size_t tail_size = 0;
  if (end > 0) {
    std::unique_ptr<InputFile> in = fs.OpenRead(path).OrThrow("open", path);
    const int64_t from = std::max<int64_t>(0, end - 2);
    in->Seek(from);
    tail_size = static_cast<size_t>(end - from);
    size_t got = 0;
    while (got < tail_size) {
      const size_t n = in->Read(tail + got, tail_size - got);
      if (n == 0) ThrowIoFailure(kHostIoError, "read", path);  // shorter than its size just now
      got += n;
    }
  }
  if (tail_size > 0 && tail[tail_size - 1] == kDosEndOfFile) {
    fs.Truncate(path, end - 1).OrThrow("truncate", path);
    --end;
    --tail_size;
  }
  if (end > 0 && tail_size > 0) {
    const char last = tail[tail_size - 1];
    if (last == '\r') {
      (*out)->Write("\n");
    } else if (last != '\n') {
      (*out)->Write("\r\n");
    }
  }
  return out;
}

}  // namespace qv
