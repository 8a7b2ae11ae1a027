/*
 * Holds the bands' fixed wording in one constant table per language. BandLanguageNamed turns the
 * name a template gives into a BandLanguage, and TextsOf turns that into its table. The tables and
 * the literals they view last as long as the program, so the reference handed out stays valid.
 */
#include "stat/bands/band_texts.h"

#include <algorithm>

namespace qv {

namespace {

constexpr BandTexts kRussian = {
    .weekdays =
        {
            "\x8f\xae\xad\xa5\xa4\xa5\xab\xec\xad\xa8\xaa",  // Понедельник
            "\x82\xe2\xae\xe0\xad\xa8\xaa",                  // Вторник
            "\x91\xe0\xa5\xa4\xa0",                          // Среда
            "\x97\xa5\xe2\xa2\xa5\xe0\xa3",                  // Четверг
            "\x8f\xef\xe2\xad\xa8\xe6\xa0",                  // Пятница
            "\x91\xe3\xa1\xa1\xae\xe2\xa0",                  // Суббота
            "\x82\xae\xe1\xaa\xe0\xa5\xe1\xa5\xad\xec\xa5",  // Воскресенье
        },
    // " Раздача │ " and " │ Hакопление" (a Latin H).
    .shrink_caption = " \x90\xa0\xa7\xa4\xa0\xe7\xa0 \xb3 ",
    .grow_caption = " \xb3 H\xa0\xaa\xae\xaf\xab\xa5\xad\xa8\xa5",
    // " Диск " and " байт свободно."
    .disk = " \x84\xa8\xe1\xaa ",
    .free_bytes = " \xa1\xa0\xa9\xe2 \xe1\xa2\xae\xa1\xae\xa4\xad\xae.",
    // The old reports name every drive by its letter.
    .names_folder = false,
};

// In the grow caption the space after \xb3 ends the hex escape; without it the first letters of
// the word would be read as more hex digits.
constexpr BandTexts kEnglish = {
    .weekdays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"},
    .shrink_caption = " Distribution \xb3 ",  // the box line is code page 866
    .grow_caption = " \xb3 Accumulation",
    .disk = " Disk ",
    .free_bytes = " bytes free.",
    .names_folder = true,
};

}  // namespace

const BandTexts& TextsOf(BandLanguage language) {
  return language == BandLanguage::kEnglish ? kEnglish : kRussian;
}

std::optional<BandLanguage> BandLanguageNamed(std::string_view name) {
  auto same = [name](std::string_view word) {
    // Folds ASCII letters only, whatever the locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // With both ends given, texts of unequal length differ, so "Eng" or an empty name matches
    // neither language.
    return std::equal(name.begin(), name.end(), word.begin(), word.end(),
                      [&](char a, char b) { return lower(a) == b; });
  };
  if (same("english")) return BandLanguage::kEnglish;
  if (same("russian")) return BandLanguage::kRussian;
  return std::nullopt;
}

}  // namespace qv
