#include "platform/file_chain.h"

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
        last_ = data[got - 1];
        begun_ = true;
        return got;
      }
      ++at_;
      const bool open_line = begun_ && last_ != '\n';
      begun_ = false;
      if (open_line && at_ < files_.size()) {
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

  void Seek(int64_t offset) override {
    if (offset != 0) ThrowIoFailure(kHostIoError, "seek in", "a chain of files");
    for (auto& file : files_) file->Seek(0);
    at_ = 0;
    begun_ = false;
  }

 private:
  std::vector<std::unique_ptr<InputFile>> files_;
  size_t at_ = 0;
  bool begun_ = false;  // a byte of the file at hand was given
  char last_ = 0;       // the last of them
};

}  // namespace

std::unique_ptr<InputFile> ChainFiles(std::vector<std::unique_ptr<InputFile>> files) {
  return std::make_unique<FileChain>(std::move(files));
}

}  // namespace qv
