#include "stat/bands/notify_file.h"

#include <algorithm>

namespace qv {

namespace {

constexpr size_t kAddressOffset = 0;
constexpr size_t kAddressWidth = 20;
constexpr size_t kDateOffset = 21;
constexpr size_t kDateWidth = 255;

std::string ReadField(const NotifyFileImage& image, size_t entry, size_t offset, size_t width) {
  const size_t at = entry * kNotifyEntrySize + offset;
  // A damaged length byte must not reach into the next field.
  const size_t length = std::min<size_t>(static_cast<unsigned char>(image.Bytes[at]), width);
  return std::string(image.Bytes.data() + at + 1, length);
}

void WriteField(NotifyFileImage& image, size_t entry, size_t offset, size_t width,
                std::string_view text) {
  const size_t at = entry * kNotifyEntrySize + offset;
  const size_t length = std::min(text.size(), width);
  image.Bytes[at] = static_cast<char>(length);
  std::copy_n(text.data(), length, image.Bytes.data() + at + 1);
}

}  // namespace

std::string NotifyFileImage::Address(size_t entry) const {
  return ReadField(*this, entry, kAddressOffset, kAddressWidth);
}

std::string NotifyFileImage::SinceDate(size_t entry) const {
  return ReadField(*this, entry, kDateOffset, kDateWidth);
}

void NotifyFileImage::SetAddress(size_t entry, std::string_view address) {
  WriteField(*this, entry, kAddressOffset, kAddressWidth, address);
}

void NotifyFileImage::SetSinceDate(size_t entry, std::string_view date) {
  WriteField(*this, entry, kDateOffset, kDateWidth, date);
}

bool NotifyFileImage::InUse(size_t entry) const {
  return Address(entry).find('/') != std::string::npos;
}

}  // namespace qv
