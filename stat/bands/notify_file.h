// "notify.log": the first silent day of each watched station, kept across
// runs. 50 entries of 277 bytes, each a length-prefixed address (20 bytes)
// and a length-prefixed date (255 bytes).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace qv {

inline constexpr const char* kNotifyFileName = "notify.log";
inline constexpr size_t kNotifyFileEntries = 50;
inline constexpr size_t kNotifyEntrySize = 277;
inline constexpr size_t kNotifyFileSize = kNotifyFileEntries * kNotifyEntrySize;  // 13850
inline constexpr const char* kFreeNotifyAddress = "no@address";

// The file's bytes as last read, bytes past each text's length included: a
// rewrite carries them over unchanged. Entries are numbered from 0.
struct NotifyFileImage {
  std::array<char, kNotifyFileSize> Bytes{};

  std::string Address(size_t entry) const;
  std::string SinceDate(size_t entry) const;
  // Each sets the length byte and the text, cut to the field.
  void SetAddress(size_t entry, std::string_view address);
  void SetSinceDate(size_t entry, std::string_view date);
  // An entry is in use when its address holds a '/'.
  bool InUse(size_t entry) const;
  void Clear() { Bytes.fill(0); }
};

}  // namespace qv
