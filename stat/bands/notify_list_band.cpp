/*
 * Writes the notify list section of the report: the section's lines once for each watched station,
 * with its share of the day's call time and its sessions or silence. For a station, Examine first
 * sums up the day's sessions, KeepNotifyFile then brings the stored silent days up to date and
 * settles the status text, and StationColumn last answers the template's columns from that result.
 * The order matters, because the status column prints what KeepNotifyFile left. The store's image
 * is shared by the stations and read anew for each.
 */
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/text.h"
#include "platform/replace_file.h"
#include "platform/text_reader.h"
#include "stat/bands/band_section.h"
#include "stat/bands/bands.h"
#include "stat/bands/notify_file.h"
#include "stat/bands/system_columns.h"

namespace qv {

namespace {

// " - Прозвонка в обе стороны", " - Сессий не было c " (a Latin c) and
// "  - Сессий не было".
constexpr const char* kBothWaysText =
    " - \x8f\xe0\xae\xa7\xa2\xae\xad\xaa\xa0 \xa2 \xae\xa1\xa5 \xe1\xe2\xae\xe0\xae\xad\xeb";
constexpr const char* kSilentSinceText = " - \x91\xa5\xe1\xe1\xa8\xa9 \xad\xa5 \xa1\xeb\xab\xae c ";
constexpr const char* kSilentNowText = "  - \x91\xa5\xe1\xe1\xa8\xa9 \xad\xa5 \xa1\xeb\xab\xae";

struct WatchedStation {
  FtnAddress Address;
  bool HadSessions = false;
  bool HadIncoming = false;
  bool HadOutgoing = false;
  double BusyPercent = 0;
  std::string NotifyStatus;
};

// The first free entry; the last one when all others are in use, so the
// file never grows.
size_t ChooseEntry(const NotifyFileImage& image) {
  for (size_t i = 0; i + 1 < kNotifyFileEntries; ++i) {
    if (!image.InUse(i)) return i;
  }
  return kNotifyFileEntries - 1;
}

WatchedStation Examine(const DayLog& day, int32_t calls_time, const FtnAddress& address) {
  WatchedStation station;
  station.Address = address;
  int64_t seconds = 0;
  const auto& sessions = day.Sessions;
  // A negative count becomes 0, and a count above the stored sessions is cut to their number.
  const size_t count = std::min<size_t>(std::max(day.Count(), 0), sessions.size());
  for (size_t i = 0; i < count; ++i) {
    const SessionRecord& session = sessions[i];
    if (session.Address != address) continue;
    station.HadSessions = true;
    if (session.Outgoing == 0) station.HadIncoming = true;
    if (session.Outgoing == 1) station.HadOutgoing = true;
    seconds += session.DurationSeconds;
  }
  if (station.HadIncoming && station.HadOutgoing) station.NotifyStatus = kBothWaysText;
  if (station.HadSessions) {
    const auto address_seconds = static_cast<int32_t>(seconds);
    const auto part = static_cast<int32_t>(static_cast<int64_t>(address_seconds) * 100);
    // Minutes become seconds, so with calls_time 100 a station with 900 seconds gets 90000 / 6000
    // = 15 percent.
    const auto whole = static_cast<int32_t>(static_cast<int64_t>(calls_time) * 60);
    // A day without session minutes gives no share rather than a division by 0.
    if (address_seconds != 0 && whole != 0) station.BusyPercent = static_cast<double>(part) / whole;
  }
  return station;
}

// Expects a station fresh from Examine. Read refills the image behind the reference taken here, so
// changes that never reached the file are replaced by what the file holds.
void KeepNotifyFile(NotifyStore& store, const Date& today, WatchedStation& station) {
  NotifyFileImage& image = store.Image();
  const NotifyRead read = store.Read();
  if (station.HadSessions) {
    // A heard station has nothing to free in a missing file, and returning here keeps one from
    // being created.
    if (read == NotifyRead::kMissing) return;
    const size_t entry = image.Find(station.Address);
    if (entry < kNotifyFileEntries) image.SetAddress(entry, kFreeNotifyAddress);
    // Written even when the station had no entry to free.
    store.Write();
    return;
  }
  if (read == NotifyRead::kRead) {
    const size_t entry = image.Find(station.Address);
    if (entry < kNotifyFileEntries) {
      // The entry stays as it is, so the date remains that of the first silent day.
      station.NotifyStatus = std::string(kSilentSinceText) + image.SinceDate(entry);
      return;
    }
  }
  // Reached when the file is missing or does not list the station: its silence starts today.
  const size_t entry = ChooseEntry(image);
  image.SetAddress(entry, station.Address.Text());
  image.SetSinceDate(entry, DateText(today));
  store.Write();
  station.NotifyStatus = kSilentNowText;
}

std::optional<std::string> StationColumn(const WatchedStation& station, const Nodelist* book,
                                         const CludgeCall& call) {
  const std::string& name = call.Name;
  if (name == "@Address") return FormatColumn(station.Address.Text(), call);
  if (name == "@Busy") {
    return FormatColumn(station.HadSessions ? RealToText(station.BusyPercent) + "%" : "", call);
  }
  if (name == "@NoSessions") return station.HadSessions ? call.Args[0] : call.Args[1];
  if (name == "@InSessions") return station.HadIncoming ? call.Args[0] : call.Args[1];
  if (name == "@OutSessions") return station.HadOutgoing ? call.Args[0] : call.Args[1];
  // Returned without FormatColumn, so a width given to @Status has no effect.
  if (name == "@Status") return station.NotifyStatus;
  return SystemColumn(book, station.Address, call);
}

}  // namespace

void NotifyListBand(TextReader& template_file, const std::vector<FtnAddress>& notify_list,
                    const DayLog& day, int32_t calls_time, const Date& today, NotifyStore& store,
                    ReportSink& report, const Nodelist* book) {
  // Collected once and before the loop, so the template moves past the section even when the list
  // is empty.
  const BandSection section = CollectBandSection(template_file, kNotifyListEnd);
  for (const FtnAddress& address : notify_list) {
    WatchedStation station = Examine(day, calls_time, address);
    KeepNotifyFile(store, today, station);
    WriteBandLines(report, section,
                   [&](const CludgeCall& call) { return StationColumn(station, book, call); });
  }
}

}  // namespace qv
