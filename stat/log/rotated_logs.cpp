#include "stat/log/rotated_logs.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "common/text.h"

namespace qv {

namespace {

struct Predecessor {
  bool dated = false;
  uint64_t key = 0;  // the number, or the date as YYYYMMDD
  bool gzip = false;
  std::string name;
};

// The digits at the front of `text` (at most `most` of them), and how many
// there were.
size_t LeadingDigits(std::string_view text, size_t most, uint64_t& value) {
  size_t n = 0;
  value = 0;
  while (n < text.size() && n < most && text[n] >= '0' && text[n] <= '9') {
    value = value * 10 + static_cast<uint64_t>(text[n] - '0');
    ++n;
  }
  return n;
}

bool Parse(std::string_view rest, Predecessor& out) {
  if (rest.empty() || (rest[0] != '.' && rest[0] != '-')) return false;
  out.dated = rest[0] == '-';
  rest.remove_prefix(1);
  const size_t digits = LeadingDigits(rest, out.dated ? 8 : 9, out.key);
  if (out.dated ? digits != 8 : (digits == 0 || out.key == 0)) return false;
  rest.remove_prefix(digits);
  out.gzip = rest == ".gz";
  return rest.empty() || out.gzip;
}

}  // namespace

std::vector<std::string> RotatedPredecessors(const std::string& name,
                                             const std::vector<DirEntry>& entries) {
  std::vector<Predecessor> found;
  for (const DirEntry& entry : entries) {
    // Letter case aside, as the log itself is found (a Windows station may
    // name BINKD.LOG for binkd.log).
    if (entry.directory || entry.name.size() < name.size() ||
        !EqualIgnoringCase(std::string_view(entry.name).substr(0, name.size()), name)) {
      continue;
    }
    Predecessor predecessor;
    predecessor.name = entry.name;
    if (Parse(std::string_view(entry.name).substr(name.size()), predecessor)) {
      found.push_back(std::move(predecessor));
    }
  }
  std::sort(found.begin(), found.end(), [](const Predecessor& a, const Predecessor& b) {
    if (a.dated != b.dated) return !a.dated;
    if (a.key != b.key) return a.dated ? a.key > b.key : a.key < b.key;
    return !a.gzip && b.gzip;
  });
  // NAME.1 and NAME.1.gz side by side are one file caught while it was
  // compressed: the plain one is whole.
  std::vector<std::string> names;
  for (size_t k = 0; k < found.size(); ++k) {
    if (k > 0 && found[k].dated == found[k - 1].dated && found[k].key == found[k - 1].key) {
      continue;
    }
    names.push_back(std::move(found[k].name));
  }
  return names;
}

}  // namespace qv
