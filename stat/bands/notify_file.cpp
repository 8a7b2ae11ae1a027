#include "stat/bands/notify_file.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/files.h"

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

NotifyRead NotifyFile::Read() {
  IoResult<std::unique_ptr<InputFile>> opened = files_.OpenRead(kNotifyFileName);
  journal_.Note(kNoteNotifyOpenRead);
  // Only a file that is not there is created anew; one that exists but cannot
  // be opened keeps its entries.
  if (!opened) return IsNotFound(opened.error()) ? NotifyRead::kMissing : NotifyRead::kUnreadable;
  std::unique_ptr<InputFile> file = std::move(*opened);
  NotifyFileImage read;
  size_t got = 0;
  try {
    while (got < kNotifyFileSize) {
      const size_t n = file->Read(read.Bytes.data() + got, kNotifyFileSize - got);
      if (n == 0) break;
      got += n;
    }
  } catch (const IoFailure&) {
    journal_.Note(kNoteNotifyCannotRead);
    return NotifyRead::kUnreadable;
  }
  file.reset();
  journal_.Note(kNoteNotifyClose);
  if (got == kNotifyFileSize) {
    Image() = read;
  } else {
    Image().Clear();
  }
  return NotifyRead::kRead;
}

void NotifyFile::Write() {
  journal_.Note(kNoteNotifyOpenWrite);
  try {
    ReplaceFile(files_, kNotifyFileName, [&](OutputFile& out) {
      out.Write(std::string_view(Image().Bytes.data(), kNotifyFileSize));
    });
  } catch (const IoFailure&) {
    journal_.Note(kNoteNotifyCannotWrite);
    return;
  }
  journal_.Note(kNoteNotifyClose);
}

}  // namespace qv
