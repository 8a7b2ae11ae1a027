// The fixed texts the bands write, one table per language. A template
// chooses the language; one that does not gets the Russian texts it always had.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

enum class BandLanguage : uint8_t {
  kRussian,
  kEnglish,
};

// Code page 866 bytes, as the bands write them.
struct BandTexts {
  std::array<std::string_view, 7> weekdays;  // Monday to Sunday
  std::string_view shrink_caption;           // before the outbound band's cells
  std::string_view grow_caption;             // after them
  std::string_view disk;                     // before a drive's name
  std::string_view free_bytes;               // after its free bytes
  // A drive is named by the folder it measured, where the host has one,
  // in place of its DOS letter.
  bool names_folder;
};

const BandTexts& TextsOf(BandLanguage language);

// The language a template names ("English", "Russian", in any case); none
// for any other name.
std::optional<BandLanguage> BandLanguageNamed(std::string_view name);

}  // namespace qv
