// Files held in memory: text a program made itself (a UTF-8 file turned
// into code page 866) or the writes a dry run keeps from the disk.
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"

namespace qv {

// An input file over bytes in memory, which it owns.
class MemoryInputFile : public InputFile {
 public:
  explicit MemoryInputFile(std::string content) : content_(std::move(content)) {}
  size_t Read(char* data, size_t n) override;
  int64_t Size() override { return static_cast<int64_t>(content_.size()); }
  void Seek(int64_t offset) override;
  // As a host's file, an empty one is not lent.
  std::optional<std::string_view> Map() override;
  bool CanReadAt() const override { return true; }
  size_t ReadAt(int64_t offset, char* data, size_t n) override;
  // Bytes in memory are no file of the host: nothing to tell them by.
  std::optional<FileStamp> Stamp() override { return std::nullopt; }

 private:
  std::string content_;
  size_t pos_ = 0;
};

}  // namespace qv
