/*
 * Adds up sessions in two ways: the figures of one day in SessionTally, and figures by address
 * over many days in StationTally. SessionTally asks an open-addressing set whether each address is
 * new since the last Clear, which therefore has to come between days. StationTally makes a
 * one-session total of each session and merges it by the same step that joins whole tallies, so
 * both ways in follow one rule. The two share one address hash.
 */
#include "stat/archive/session_tally.h"

#include <algorithm>
#include <utility>

#include "common/text.h"
#include "stat/archive/date_range.h"

namespace qv {

namespace {

// The connected flag goes into the seed, so a failed connect starts apart from an address with the
// same four numbers. A multiply carries bits only upwards; the shift brings the high half down to
// the low bits, which pick the slot.
uint64_t Hash(const FtnAddress& address) {
  const uint32_t parts[] = {
      static_cast<uint32_t>(address.Zone()), static_cast<uint32_t>(address.Net()),
      static_cast<uint32_t>(address.Node()), static_cast<uint32_t>(address.Point())};
  uint64_t hash = 0x9E3779B97F4A7C15u ^ (address.Connected() ? 0u : 1u);
  for (const uint32_t part : parts) {
    hash = (hash ^ part) * 0xFF51AFD7ED558CCDu;
    hash ^= hash >> 32;
  }
  return hash;
}

}  // namespace

int32_t SessionBytes(std::string_view text) { return TextToInt(text); }

// Empties the set without touching a slot: one stamped with an older generation reads as free. New
// slots bear 0 and the counter starts at 1, so they are free too.
void SessionTally::AddressSet::Clear() {
  ++generation_;
  count_ = 0;
}

bool SessionTally::AddressSet::Add(const FtnAddress& address) {
  // Keeps the table at most half full, so the probe below meets a free slot and ends. With 64
  // slots and 32 addresses held, (32 + 1) * 2 = 66 makes it grow, even when the address turns out
  // to be a known one.
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  const uint64_t hash = Hash(address);
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.generation != generation_) {
      slot = Slot{generation_, hash, address};
      ++count_;
      return true;
    }
    if (slot.hash == hash && slot.address == address) return false;
  }
}

void SessionTally::AddressSet::Grow() {
  std::vector<Slot> old = std::move(slots_);
  // Starting at 64 and doubling keeps the size a power of two, which the mask size - 1 needs.
  slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.generation != generation_) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].generation == generation_) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void SessionTally::Add(const FtnAddress& address, bool outgoing, bool failed, int32_t received,
                       int32_t sent) {
  ++totals_.Sessions;
  ++(outgoing ? totals_.Outgoing : totals_.Incoming);
  const bool connected = address.Connected();
  if (failed) ++totals_.SessionsFailed;
  if (IsAborted(address, failed)) ++totals_.Aborted;
  if (stations_.Add(address)) {
    ++totals_.Stations;
    if (connected) ++totals_.StationsReached;
  }
  // Summed wide and kept in 32 bits, which wraps as the report's sums of
  // 32-bit figures always have.
  received_ += received;
  sent_ += sent;
  totals_.BytesReceived = static_cast<int32_t>(received_);
  totals_.BytesSent = static_cast<int32_t>(sent_);
}

void SessionTally::Clear() {
  totals_ = SessionTotals{};
  stations_.Clear();
  received_ = 0;
  sent_ = 0;
}

size_t StationTally::AddressHash::operator()(const FtnAddress& address) const {
  return static_cast<size_t>(Hash(address));
}

void StationTally::Add(const FtnAddress& address, bool outgoing, bool failed,
                       std::optional<int64_t> received, std::optional<int64_t> sent,
                       const Date& day) {
  StationTotals one;
  one.Address = address;
  ++(outgoing ? one.Outgoing : one.Incoming);
  one.BytesReceived = received.value_or(0);
  one.BytesSent = sent.value_or(0);
  one.Aborted = IsAborted(address, failed) ? 1 : 0;
  if (IsFailedCall(address)) one.FailedCalls = 1;
  one.FirstDay = day;
  one.LastDay = day;
  Take(one);
}

void StationTally::Take(const StationTotals& totals) {
  const auto [at, added] = stations_.try_emplace(totals.Address, totals);
  if (added) return;
  StationTotals& s = at->second;
  s.Incoming += totals.Incoming;
  s.Outgoing += totals.Outgoing;
  s.BytesReceived += totals.BytesReceived;
  s.BytesSent += totals.BytesSent;
  s.Aborted += totals.Aborted;
  // Stays without a value until a total brings one, so a station with an address shows none and
  // not 0.
  if (totals.FailedCalls) s.FailedCalls = s.FailedCalls.value_or(0) + *totals.FailedCalls;
  if (DayKey(totals.FirstDay) < DayKey(s.FirstDay)) s.FirstDay = totals.FirstDay;
  if (DayKey(totals.LastDay) > DayKey(s.LastDay)) s.LastDay = totals.LastDay;
}

void StationTally::Join(const StationTally& other) {
  for (const auto& [address, totals] : other.stations_) Take(totals);
}

std::vector<StationTotals> StationTally::Stations() const {
  std::vector<StationTotals> stations;
  stations.reserve(stations_.size());
  for (const auto& [address, totals] : stations_) stations.push_back(totals);
  std::sort(stations.begin(), stations.end(), [](const StationTotals& a, const StationTotals& b) {
    if (a.Address.Connected() != b.Address.Connected()) return a.Address.Connected();
    return a.Address < b.Address;
  });
  return stations;
}

}  // namespace qv
