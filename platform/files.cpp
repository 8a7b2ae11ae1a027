// Text lines, wildcards and the atomic replace on top of a FileSystem.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace qv {

namespace {

constexpr char kEndOfFile = 0x1A;  // ^Z, the DOS text-file end mark
constexpr size_t kBlock = 64 * 1024;
constexpr size_t kNoLimit = std::numeric_limits<size_t>::max();

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool GlobMatch(std::string_view pattern, std::string_view name) {
  // Iterative match with one backtrack point for the last '*'.
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;
  size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

void ThrowIoFailure(int error, std::string action, std::string path) {
  throw IoFailure{error != 0 ? error : EIO, std::move(action), std::move(path)};
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (GlobMatch(pattern, name)) return true;
  // As in DOS, "NAME.*" also finds "NAME" without an extension, so "*.*"
  // finds every entry.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos) {
    return GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// ---------------------------------------------------------------------------

TextReader::TextReader(std::unique_ptr<InputFile> file, size_t limit)
    : file_(std::move(file)), limit_(limit), buffer_(kBlock) {}

bool TextReader::Fill() {
  if (eof_) return false;
  if (pos_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
    end_ -= pos_;
    pos_ = 0;
  }
  if (end_ == buffer_.size()) return true;  // still full; nothing to add
  const size_t got = file_->Read(buffer_.data() + end_, buffer_.size() - end_);
  if (got == 0) {
    eof_ = true;
    return false;
  }
  end_ += got;
  return true;
}

bool TextReader::AtEnd() {
  if (pos_ == end_ && !Fill()) return true;
  // A ^Z that is the very last byte of the file is the end, not a line.
  if (end_ - pos_ == 1 && buffer_[pos_] == kEndOfFile && !Fill()) return true;
  return false;
}

void TextReader::Seek(int64_t offset) {
  file_->Seek(offset);
  pos_ = 0;
  end_ = 0;
  offset_ = offset;
  eof_ = false;
}

bool TextReader::ReadLine(std::string& line) { return ReadLineLimited(line, limit_); }

bool TextReader::ReadFullLine(std::string& line) { return ReadLineLimited(line, kNoLimit); }

bool TextReader::ReadLineLimited(std::string& line, size_t limit) {
  line.clear();
  if (AtEnd()) return false;
  // Keep one byte beyond the limit, so a CR just before the LF of a line of
  // exactly `limit` bytes is still seen and dropped.
  const size_t keep = limit == kNoLimit ? kNoLimit : limit + 1;
  size_t length = 0;  // bytes of the line seen, line end excluded
  char last = 0;      // the last byte of the line seen
  bool ended = false;
  while (true) {
    if (pos_ == end_ && !Fill()) break;
    const char* start = buffer_.data() + pos_;
    const size_t available = end_ - pos_;
    const char* newline = static_cast<const char*>(std::memchr(start, '\n', available));
    const size_t chunk = newline ? static_cast<size_t>(newline - start) : available;
    if (line.size() < keep) line.append(start, std::min(chunk, keep - line.size()));
    if (chunk > 0) last = start[chunk - 1];
    length += chunk;
    const size_t consumed = newline ? chunk + 1 : chunk;
    pos_ += consumed;
    offset_ += static_cast<int64_t>(consumed);
    if (newline) {
      ended = true;
      break;
    }
  }
  if (length > 0 && ((ended && last == '\r') || (!ended && last == kEndOfFile))) --length;
  line.resize(std::min({length, limit, line.size()}));
  return true;
}

// ---------------------------------------------------------------------------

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

// ---------------------------------------------------------------------------

std::unique_ptr<OutputFile> OpenTextAppend(FileSystem& fs, const std::string& path, int* error) {
  std::unique_ptr<OutputFile> out = fs.OpenAppend(path, error);
  if (!out) return nullptr;
  // Past this point the file exists and can be written: a failure is a real
  // fault and is thrown, so that no caller mistakes it for a missing file and
  // creates the file anew over the old text.
  const std::optional<int64_t> size = fs.Size(path);
  if (!size) ThrowIoFailure(ENOENT, "size", path);
  int64_t end = *size;
  char tail[2] = {0, 0};
  size_t tail_size = 0;
  if (end > 0) {
    int read_error = 0;
    std::unique_ptr<InputFile> in = fs.OpenRead(path, &read_error);
    if (!in) ThrowIoFailure(read_error, "open", path);
    const int64_t from = std::max<int64_t>(0, end - 2);
    in->Seek(from);
    tail_size = static_cast<size_t>(end - from);
    size_t got = 0;
    while (got < tail_size) {
      const size_t n = in->Read(tail + got, tail_size - got);
      if (n == 0) ThrowIoFailure(EIO, "read", path);
      got += n;
    }
  }
  if (tail_size > 0 && tail[tail_size - 1] == kEndOfFile) {
    const int rc = fs.Truncate(path, end - 1);
    if (rc != 0) ThrowIoFailure(rc, "truncate", path);
    --end;
    --tail_size;
  }
  if (end > 0 && tail_size > 0) {
    const char last = tail[tail_size - 1];
    if (last == '\r') {
      out->Write("\n");
    } else if (last != '\n') {
      out->Write("\r\n");
    }
  }
  return out;
}

void ReplaceFile(FileSystem& fs, const std::string& path,
                 const std::function<void(OutputFile&)>& write, const std::string& temp_name) {
  const std::string folder = FolderOf(path);
  std::string temp;
  if (temp_name.empty()) {
    temp = path + ".$$$";
  } else if (FolderOf(temp_name).empty()) {
    temp = folder + temp_name;  // a bare name goes beside the target
  } else {
    temp = temp_name;
  }
  int error = 0;
  std::unique_ptr<OutputFile> file = fs.Create(temp, &error);
  if (!file) ThrowIoFailure(error, "create", temp);
  try {
    write(*file);
    file->Sync();
    file->Close();
  } catch (...) {
    file.reset();
    fs.Erase(temp);
    throw;
  }
  file.reset();
  const int rc = fs.Rename(temp, path);
  if (rc != 0) {
    fs.Erase(temp);
    ThrowIoFailure(rc, "rename", path);
  }
  const int sync = fs.SyncDirectory(folder.empty() ? "." : folder);
  if (sync != 0) ThrowIoFailure(sync, "sync", folder.empty() ? "." : folder);
}

std::optional<std::string> ReadWholeFile(FileSystem& fs, const std::string& path) {
  std::unique_ptr<InputFile> in = fs.OpenRead(path);
  if (!in) return std::nullopt;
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
