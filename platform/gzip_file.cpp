#include "platform/gzip_file.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace qv {

DamagedFile::DamagedFile(std::string file_path, std::string what_is_wrong)
    : path(std::move(file_path)),
      reason(std::move(what_is_wrong)),
      text_("\"" + path + "\": " + reason) {}

bool IsGzipName(const std::string& path) {
  if (path.size() < 3) return false;
  const std::string_view end = std::string_view(path).substr(path.size() - 3);
  return end[0] == '.' && (end[1] | 0x20) == 'g' && (end[2] | 0x20) == 'z';
}

namespace {

constexpr size_t kBlock = 64 * 1024;

class GzipFile : public InputFile {
 public:
  GzipFile(std::unique_ptr<InputFile> raw, std::string path)
      : raw_(std::move(raw)), path_(std::move(path)), input_(kBlock) {
    Start();
  }
  ~GzipFile() override { inflateEnd(&stream_); }
  GzipFile(const GzipFile&) = delete;
  GzipFile& operator=(const GzipFile&) = delete;

  size_t Read(char* data, size_t n) override {
    if (done_ || n == 0) return 0;
    stream_.next_out = reinterpret_cast<Bytef*>(data);
    stream_.avail_out = static_cast<uInt>(std::min(n, kBlock));
    while (stream_.avail_out > 0) {
      if (stream_.avail_in == 0 && !raw_end_) Refill();
      if (stream_.avail_in == 0 && raw_end_) {
        // The input ends: well between members, cut short inside one.
        if (in_member_) throw DamagedFile(path_, "the compressed data is cut short");
        done_ = true;
        break;
      }
      in_member_ = true;
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        // gzip allows members one after another; what follows the last one
        // is read as the next member's header.
        in_member_ = false;
        inflateReset(&stream_);
        continue;
      }
      if (status == Z_BUF_ERROR) continue;  // wants more input: Refill above
      if (status != Z_OK) {
        throw DamagedFile(path_, std::string("the compressed data is damaged (") +
                                     (stream_.msg ? stream_.msg : "no gzip data") + ")");
      }
    }
    return static_cast<size_t>(std::min(n, kBlock)) - stream_.avail_out;
  }

  int64_t Size() override { return raw_->Size(); }

  // Inflates again from the start up to `offset`: a reader seeks back
  // only now and then, to the start of a line it has just read.
  void Seek(int64_t offset) override {
    raw_->Seek(0);
    inflateEnd(&stream_);
    Start();
    std::vector<char> skipped(kBlock);
    for (int64_t left = offset; left > 0;) {
      const size_t got = Read(skipped.data(), static_cast<size_t>(std::min<int64_t>(left, kBlock)));
      if (got == 0) break;
      left -= static_cast<int64_t>(got);
    }
  }

 private:
  void Start() {
    stream_ = z_stream{};
    // 16 + MAX_WBITS: a gzip header and trailer, not a bare zlib stream.
    if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) {
      throw DamagedFile(path_, "zlib cannot start inflating");
    }
    raw_end_ = false;
    in_member_ = false;
    done_ = false;
  }
  void Refill() {
    const size_t got = raw_->Read(input_.data(), input_.size());
    if (got == 0) raw_end_ = true;
    stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
    stream_.avail_in = static_cast<uInt>(got);
  }

  std::unique_ptr<InputFile> raw_;
  std::string path_;
  std::vector<char> input_;
  z_stream stream_{};
  bool raw_end_ = false;
  bool in_member_ = false;  // inside a member whose end has not come yet
  bool done_ = false;
};

}  // namespace

std::unique_ptr<InputFile> GzipInput(std::unique_ptr<InputFile> raw, std::string path) {
  return std::make_unique<GzipFile>(std::move(raw), std::move(path));
}

}  // namespace qv
