#include "stat/archive/session_tally.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/text.h"
#include "stat/log/day_log.h"

namespace qv {

namespace {

// Eight bytes at a time: an address is a dozen bytes or so.
uint64_t Hash(std::string_view text) {
  uint64_t hash = 0x9E3779B97F4A7C15u ^ text.size();
  while (!text.empty()) {
    uint64_t word = 0;
    const size_t n = std::min<size_t>(8, text.size());
    std::memcpy(&word, text.data(), n);
    text.remove_prefix(n);
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
    hash ^= hash >> 32;
  }
  return hash;
}

}  // namespace

int32_t SessionBytes(std::string_view text) { return TextToInt(text); }

void SessionTally::AddressSet::Clear() {
  ++generation_;
  text_.clear();
  count_ = 0;
}

bool SessionTally::AddressSet::Add(std::string_view address) {
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  const uint64_t hash = Hash(address);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.generation != generation_) {
      slot = Slot{generation_, hash, text_.size(), address.size()};
      text_.append(address);
      ++count_;
      return true;
    }
    if (slot.hash == hash && TextOf(slot) == address) return false;
  }
}

void SessionTally::AddressSet::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.generation != generation_) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].generation == generation_) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void SessionTally::Add(std::string_view address, bool outgoing, bool failed,
                       std::string_view received, std::string_view sent) {
  ++totals_.Sessions;
  ++(outgoing ? totals_.Outgoing : totals_.Incoming);
  const bool connected = address != kConnectFailedAddress;
  if (failed) {
    ++totals_.SessionsFailed;
    if (connected) ++totals_.Aborted;
  }
  if (stations_.Add(address)) {
    ++totals_.Stations;
    if (connected) ++totals_.StationsReached;
  }
  // Summed wide and kept in 32 bits, which wraps as the report's sums of
  // 32-bit figures always have.
  received_ += SessionBytes(received);
  sent_ += SessionBytes(sent);
  totals_.BytesReceived = static_cast<int32_t>(received_);
  totals_.BytesSent = static_cast<int32_t>(sent_);
}

void SessionTally::Clear() {
  totals_ = SessionTotals{};
  stations_.Clear();
  received_ = 0;
  sent_ = 0;
}

}  // namespace qv
