// The cludge table: the named values of a report, the standard ones and those
// a template defines with @Define, and how a value fills its field.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/journal.h"
#include "platform/console.h"

namespace qv {

struct Cludge {
  std::string Name;   // at most 40, '@' included; empty = free
  std::string Value;  // at most 40
  bool operator==(const Cludge&) const = default;
};

inline constexpr size_t kCludgeEntries = 100;
inline constexpr size_t kCludgeTextWidth = 40;

struct CludgeTable {
  std::array<Cludge, kCludgeEntries> Entries;
  bool operator==(const CludgeTable&) const = default;
};

// Takes the first free entry; a full table stops the run.
void SetValue(CludgeTable& table, std::string_view name, std::string_view value,
              DebugJournal& journal);
std::optional<std::string> LookupCludge(const CludgeTable& table, std::string_view name);
// @Define(name,expression,type): #AsString keeps the text; otherwise the
// expression is worked out left to right, its operands cludges or numbers.
void DefineCludge(CludgeTable& table, const std::string& name, const std::string& expression,
                  const std::string& type, std::string_view digits_divider, DebugJournal& journal);
// A cludge's value in the field of a token's width and alignment arguments.
std::string FormatCludgeValue(std::string_view value, std::string_view width_arg,
                              std::string_view align_arg);

}  // namespace qv
