/*
 * Keeps "notify.log" as an image of fixed-size entries, each holding an address and a date as
 * length-prefixed texts. Read replaces the image with the file's entries, the setters change it in
 * memory, and Write stores it whole. A failed read is thrown, a missing file is reported as
 * kMissing, and a failed write is shown and remembered while the run goes on.
 */
#include "stat/bands/notify_file.h"

#include <algorithm>
#include <cerrno>
#include <memory>

#include "common/messages.h"
#include "common/text.h"
#include "platform/files.h"
#include "platform/replace_file.h"

namespace qv {

namespace {

constexpr size_t kAddressOffset = 0;
constexpr size_t kAddressWidth = 20;
// The address takes its length byte and 20 bytes of text, offsets 0 to 20, so the date's length
// byte sits at 21 and its text starts at 22.
constexpr size_t kDateOffset = 21;
constexpr size_t kDateWidth = 255;

// The caller keeps `entry` below kNotifyFileEntries. The cast to unsigned matters for dates over
// 127 bytes: where char is signed, a length of 200 would turn negative, then huge, and be clamped
// to 255.
std::string ReadField(const NotifyFileImage& image, size_t entry, size_t offset, size_t width) {
  const size_t at = entry * kNotifyEntrySize + offset;
  // A damaged length byte must not reach into the next field.
  const size_t length = std::min<size_t>(static_cast<unsigned char>(image.Bytes[at]), width);
  return std::string(image.Bytes.data() + at + 1, length);
}

// Cuts a text longer than the field. Bytes behind a shorter one keep their old content, which
// ReadField passes over because it goes by the length byte.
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

// Compares the stored text exactly and gives the first match. The result kNotifyFileEntries means
// none and is not a valid index.
size_t NotifyFileImage::Find(const FtnAddress& address) const {
  const std::string text = address.Text();
  for (size_t i = 0; i < kNotifyFileEntries; ++i) {
    if (Address(i) == text) return i;
  }
  return kNotifyFileEntries;
}

// An address has a slash between net and node, so an entry without one counts as free.
bool NotifyFileImage::InUse(size_t entry) const {
  return Address(entry).find('/') != std::string::npos;
}

NotifyRead NotifyFile::Read() {
  IoResult<std::unique_ptr<InputFile>> opened = files_.OpenRead(kNotifyFileName);
  journal_.Note(kNoteNotifyOpenRead);
  // Only a file that is not there is created anew.
  if (!opened && IsNotFound(opened.error())) return NotifyRead::kMissing;
  if (!opened) journal_.Note(kNoteNotifyCannotRead);
  std::unique_ptr<InputFile> file = std::move(opened).OrThrow("open", kNotifyFileName);
  // Past the 50 entries there is room for, as many again could fill free
  // ones; one byte more tells a longer file.
  std::string bytes(2 * kNotifyFileSize + 1, '\0');
  size_t got = 0;
  try {
    // One read may return fewer bytes than asked for; only 0 means the end of the file.
    while (got < bytes.size()) {
      const size_t n = file->Read(bytes.data() + got, bytes.size() - got);
      if (n == 0) break;
      got += n;
    }
  } catch (const IoFailure&) {
    journal_.Note(kNoteNotifyCannotRead);
    throw;
  }
  journal_.Note(kNoteNotifyClose);
  // The image is touched only once the file has been read, so a failure above leaves it as it was.
  // Clearing it first keeps old entries from showing behind those of a shorter file.
  NotifyFileImage& image = Image();
  image.Clear();
  // The division drops an incomplete entry at the end.
  const size_t whole = got / kNotifyEntrySize;
  std::copy_n(bytes.data(), std::min(whole, kNotifyFileEntries) * kNotifyEntrySize,
              image.Bytes.data());
  // A file written by hand or by another program may hold more entries: a
  // watched station among them takes a free one.
  size_t free = 0;
  // `free` only moves forward, as no entry is released here. Each extra is compared with the image
  // as filled so far, so an address found twice among the extras is added once.
  for (size_t extra = kNotifyFileEntries; extra < whole; ++extra) {
    NotifyFileImage one;
    std::copy_n(bytes.data() + extra * kNotifyEntrySize, kNotifyEntrySize, one.Bytes.data());
    if (!one.InUse(0)) continue;
    bool known = false;
    for (size_t i = 0; i < kNotifyFileEntries && !known; ++i) {
      known = image.Address(i) == one.Address(0);
    }
    while (free < kNotifyFileEntries && image.InUse(free)) ++free;
    if (known || free == kNotifyFileEntries) continue;
    std::copy_n(one.Bytes.data(), kNotifyEntrySize, image.Bytes.data() + free * kNotifyEntrySize);
  }
  // Shown once per store, however often it reads. The size is asked of the file because `got`
  // stops at the end of the buffer.
  if (got != kNotifyFileSize && !size_shown_) {
    size_shown_ = true;
    const int64_t size = file->Size();
    ShowHintLine(console_, std::string("\"") + kNotifyFileName + "\" is " + IntToText(size) +
                               " bytes long, not " + IntToText(kNotifyFileSize) +
                               ": its whole entries are kept, the other bytes dropped.");
  }
  return NotifyRead::kRead;
}

void NotifyFile::Write() {
  journal_.Note(kNoteNotifyOpenWrite);
  try {
    ReplaceFile(files_, kNotifyFileName, [&](OutputFile& out) {
      out.Write(std::string_view(Image().Bytes.data(), kNotifyFileSize));
    });
  } catch (const IoFailure& failure) {
    journal_.Note(kNoteNotifyCannotWrite);
    write_failed_ = true;
    ShowHintLine(console_, std::string("Cannot write \"") + kNotifyFileName + "\" (" +
                               ErrorText(failure.error) + "); it keeps what it held.");
    return;
  }
  journal_.Note(kNoteNotifyClose);
}

}  // namespace qv
