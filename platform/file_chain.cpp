#include "platform/file_chain.h"

#include <algorithm>

#include "platform/error_numbers.h"

namespace qv {

namespace {

class FileChain : public InputFile {
 public:
  explicit FileChain(std::vector<std::unique_ptr<InputFile>> files) : files_(std::move(files)) {}

  size_t Read(char* data, size_t n) override {
    while (n > 0 && at_ < files_.size()) {
      const size_t got = files_[at_]->Read(data, n);
      if (got > 0) {
        given_ += static_cast<int64_t>(got);
        last_ = data[got - 1];
        return got;
      }
      const bool line_end = given_ > 0 && last_ != '\n' && at_ + 1 < files_.size();
      Pass(line_end);
      if (line_end) {
        data[0] = '\n';
        return 1;
      }
    }
    return 0;
  }

  int64_t Size() override {
    int64_t size = 0;
    for (auto& file : files_) size += file->Size();
    return size;
  }

  // To a place read before: the files already passed are known by the
  // bytes they gave.
  void Seek(int64_t offset) override {
    if (offset < 0) ThrowIoFailure(kHostIoError, "seek in", "a chain of files");
    size_t k = 0;
    int64_t base = 0;
    for (; k < passed_.size(); ++k) {
      const int64_t length = passed_[k].content + (passed_[k].newline ? 1 : 0);
      if (offset < base + length) break;
      base += length;
    }
    // The files behind the place are read again from their starts.
    for (size_t j = k + 1; j <= at_ && j < files_.size(); ++j) files_[j]->Seek(0);
    if (k == files_.size()) {
      // The end of the last file.
      at_ = k;
      return;
    }
    const int64_t local = offset - base;
    const bool on_newline = k < passed_.size() && local == passed_[k].content;
    if (k < passed_.size()) passed_.resize(k);
    at_ = k;
    files_[k]->Seek(local);
    given_ = local;
    // Only where no byte of the file is left to read does its last byte
    // decide; there it is known from the pass before.
    last_ = on_newline ? '\0' : '\n';
  }

 private:
  struct Passed {
    int64_t content = 0;   // the file's own bytes
    bool newline = false;  // a line end given behind them
  };
  void Pass(bool line_end) {
    passed_.push_back({given_, line_end});
    ++at_;
    given_ = 0;
    last_ = '\n';
  }

  std::vector<std::unique_ptr<InputFile>> files_;
  std::vector<Passed> passed_;  // the files before at_
  size_t at_ = 0;
  int64_t given_ = 0;  // bytes of the file at hand given so far
  char last_ = '\n';   // the last of them
};

class FileTail : public InputFile {
 public:
  FileTail(std::unique_ptr<InputFile> file, int64_t start) : file_(std::move(file)), start_(start) {
    file_->Seek(start_);
  }
  size_t Read(char* data, size_t n) override { return file_->Read(data, n); }
  int64_t Size() override { return std::max<int64_t>(0, file_->Size() - start_); }
  void Seek(int64_t offset) override {
    if (offset < 0) ThrowIoFailure(kHostIoError, "seek in", "a part of a file");
    file_->Seek(start_ + offset);
  }

 private:
  std::unique_ptr<InputFile> file_;
  int64_t start_;
};

}  // namespace

std::unique_ptr<InputFile> FileFrom(std::unique_ptr<InputFile> file, int64_t start) {
  return std::make_unique<FileTail>(std::move(file), start);
}

std::unique_ptr<InputFile> ChainFiles(std::vector<std::unique_ptr<InputFile>> files) {
  return std::make_unique<FileChain>(std::move(files));
}

}  // namespace qv
