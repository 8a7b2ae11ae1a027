/*
 * Maps three token names to members of NodelistEntry through a member pointer, so that one lookup
 * and one formatting call serve them all.
 */
#include "stat/bands/system_columns.h"

#include "stat/bands/band_section.h"

namespace qv {

std::optional<std::string> SystemColumn(const Nodelist* book, const FtnAddress& address,
                                        const CludgeCall& call) {
  std::string NodelistEntry::*field = nullptr;
  if (call.Name == "@SystemName") {
    field = &NodelistEntry::name;
  } else if (call.Name == "@SystemLocation") {
    field = &NodelistEntry::location;
  } else if (call.Name == "@SystemSysop") {
    field = &NodelistEntry::sysop;
  } else {
    // Leaves before the lookup, so a token that is none of these costs no search of the book.
    return std::nullopt;
  }
  const std::optional<NodelistEntry> entry = book ? book->Find(address) : std::nullopt;
  return FormatColumn(entry ? (*entry).*field : std::string(), call);
}

}  // namespace qv
