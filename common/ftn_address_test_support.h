// Printers of the domain values, so that a failing comparison shows the text
// the archive and the report would show.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_count.h"
#include "common/ftn_address.h"

namespace qv {

// The address a test names by its printed text; throws for a text no
// address prints as, so a mistyped fixture fails loudly.
inline FtnAddress AddressOf(std::string_view text) { return FtnAddress::Parse(text).value(); }

// The printed texts of a list of addresses, to compare with a list of texts.
inline std::vector<std::string> TextsOf(const std::vector<FtnAddress>& addresses) {
  std::vector<std::string> texts;
  for (const FtnAddress& address : addresses) texts.push_back(address.Text());
  return texts;
}

inline void PrintTo(const FtnAddress& address, std::ostream* os) {
  *os << "FtnAddress \"" << address.Text() << "\"";
}

inline void PrintTo(const ByteCount& bytes, std::ostream* os) {
  *os << "ByteCount \"" << bytes.Text() << "\"";
}

}  // namespace qv
