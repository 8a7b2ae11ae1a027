/*
 * Serves reads from bytes held in memory. Sequential reads share one position, which Seek moves;
 * Map and ReadAt leave it alone.
 */
#include "platform/memory_file.h"

#include <algorithm>

namespace qv {

size_t MemoryInputFile::Read(char* data, size_t n) {
  // Seek keeps pos_ within 0 and the size, so this subtraction cannot wrap; at the end it gives 0.
  const size_t count = std::min(n, content_.size() - pos_);
  std::copy_n(content_.data() + pos_, count, data);
  pos_ += count;
  return count;
}

void MemoryInputFile::Seek(int64_t offset) {
  pos_ = static_cast<size_t>(std::clamp<int64_t>(offset, 0, Size()));
}

std::optional<std::string_view> MemoryInputFile::Map() {
  if (content_.empty()) return std::nullopt;
  return std::string_view(content_);
}

size_t MemoryInputFile::ReadAt(int64_t offset, char* data, size_t n) {
  if (offset < 0 || static_cast<size_t>(offset) >= content_.size()) return 0;
  return content_.copy(data, n, static_cast<size_t>(offset));
}

}  // namespace qv
