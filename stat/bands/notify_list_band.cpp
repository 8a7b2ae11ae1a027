#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/text.h"
#include "platform/replace_file.h"
#include "stat/bands/band_section.h"
#include "stat/bands/bands.h"
#include "stat/bands/notify_file.h"
#include "stat/run/debug_log.h"
#include "stat/run/run.h"

namespace qv {

namespace {

// " - Прозвонка в обе стороны", " - Сессий не было c " (a Latin c) and
// "  - Сессий не было".
constexpr const char* kBothWaysText =
    " - \x8f\xe0\xae\xa7\xa2\xae\xad\xaa\xa0 \xa2 \xae\xa1\xa5 \xe1\xe2\xae\xe0\xae\xad\xeb";
constexpr const char* kSilentSinceText = " - \x91\xa5\xe1\xe1\xa8\xa9 \xad\xa5 \xa1\xeb\xab\xae c ";
constexpr const char* kSilentNowText = "  - \x91\xa5\xe1\xe1\xa8\xa9 \xad\xa5 \xa1\xeb\xab\xae";

struct WatchedStation {
  std::string Address;
  bool HadSessions = false;
  bool HadIncoming = false;
  bool HadOutgoing = false;
  double BusyPercent = 0;
  std::string NotifyStatus;
};

enum class NotifyRead {
  kMissing,     // not there
  kRead,        // run.notify_file holds the file, or free entries for a short one
  kUnreadable,  // there, but it could not be opened or read: its entries are unknown
};

// A file that holds less than the whole record reads as one of free entries,
// never as partly read data.
NotifyRead ReadNotifyFile(Run& run) {
  IoResult<std::unique_ptr<InputFile>> opened = run.platform.files.OpenRead(kNotifyFileName);
  DebugLog(run, "NotifyListBand: Opening NotifyFile for read ...");
  // Only a file that is not there is created anew; one that exists but cannot
  // be opened keeps its entries.
  if (!opened) return opened.error() == ENOENT ? NotifyRead::kMissing : NotifyRead::kUnreadable;
  std::unique_ptr<InputFile> file = std::move(*opened);
  NotifyFileImage read;
  size_t got = 0;
  try {
    while (got < kNotifyFileSize) {
      const size_t n = file->Read(read.Bytes.data() + got, kNotifyFileSize - got);
      if (n == 0) break;
      got += n;
    }
  } catch (const IoFailure&) {
    DebugLog(run, "NotifyListBand: Cannot read NotifyFile ...");
    return NotifyRead::kUnreadable;
  }
  file.reset();
  DebugLog(run, "NotifyListBand: Closing NotifyFile ...");
  if (got == kNotifyFileSize) {
    run.notify_file = read;
  } else {
    run.notify_file.Clear();
  }
  return NotifyRead::kRead;
}

// A failed write is no concern of the report: it goes on, the old file stays.
void WriteNotifyFile(Run& run) {
  DebugLog(run, "NotifyListBand: Opening NotifyFile for write ...");
  try {
    ReplaceFile(run.platform.files, kNotifyFileName, [&](OutputFile& out) {
      out.Write(std::string_view(run.notify_file.Bytes.data(), kNotifyFileSize));
    });
  } catch (const IoFailure&) {
    DebugLog(run, "NotifyListBand: Cannot write NotifyFile ...");
    return;
  }
  DebugLog(run, "NotifyListBand: Closing NotifyFile ...");
}

// The first entry that holds the address, or kNotifyFileEntries.
size_t FindEntry(const NotifyFileImage& image, const std::string& address) {
  for (size_t i = 0; i < kNotifyFileEntries; ++i) {
    if (image.Address(i) == address) return i;
  }
  return kNotifyFileEntries;
}

// The first free entry; the last one when all others are in use, so the
// file never grows.
size_t ChooseEntry(const NotifyFileImage& image) {
  for (size_t i = 0; i + 1 < kNotifyFileEntries; ++i) {
    if (!image.InUse(i)) return i;
  }
  return kNotifyFileEntries - 1;
}

std::string DateText(const Date& date) {
  return IntToText(date.Day) + "/" + IntToText(date.Month) + "/" + IntToText(date.Year);
}

// The system date at this moment; the run's date if the clock cannot tell.
Date CurrentDate(Run& run) {
  const std::optional<Date> now = run.platform.clock.Today();
  return now ? *now : run.today;
}

WatchedStation Examine(Run& run, const std::string& address) {
  WatchedStation station;
  station.Address = address;
  int64_t seconds = 0;
  const auto& sessions = run.sessions.Sessions;
  const size_t count = std::min<size_t>(std::max(run.sessions.Count(), 0), sessions.size());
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
    const auto whole = static_cast<int32_t>(static_cast<int64_t>(run.totals.CallsTime) * 60);
    // A day without session minutes gives no share rather than a division by 0.
    if (address_seconds != 0 && whole != 0) station.BusyPercent = static_cast<double>(part) / whole;
  }
  return station;
}

void KeepNotifyFile(Run& run, WatchedStation& station) {
  NotifyFileImage& image = run.notify_file;
  const NotifyRead read = ReadNotifyFile(run);
  // A file that could not be read is left alone: written back from what was
  // not read, it would lose the other stations' silent days.
  if (read == NotifyRead::kUnreadable) {
    if (!station.HadSessions) station.NotifyStatus = kSilentNowText;
    return;
  }
  if (station.HadSessions) {
    if (read == NotifyRead::kMissing) return;
    const size_t entry = FindEntry(image, station.Address);
    if (entry < kNotifyFileEntries) image.SetAddress(entry, kFreeNotifyAddress);
    WriteNotifyFile(run);
    return;
  }
  if (read == NotifyRead::kRead) {
    const size_t entry = FindEntry(image, station.Address);
    if (entry < kNotifyFileEntries) {
      station.NotifyStatus = std::string(kSilentSinceText) + image.SinceDate(entry);
      return;
    }
  }
  const size_t entry = ChooseEntry(image);
  image.SetAddress(entry, station.Address);
  image.SetSinceDate(entry, DateText(CurrentDate(run)));
  WriteNotifyFile(run);
  station.NotifyStatus = kSilentNowText;
}

std::optional<std::string> StationColumn(const WatchedStation& station, const CludgeCall& call) {
  const std::string& name = call.Name;
  if (name == "@Address") return FormatColumn(station.Address, call);
  if (name == "@Busy") {
    return FormatColumn(station.HadSessions ? RealToText(station.BusyPercent) + "%" : "", call);
  }
  if (name == "@NoSessions") return station.HadSessions ? call.Args[0] : call.Args[1];
  if (name == "@InSessions") return station.HadIncoming ? call.Args[0] : call.Args[1];
  if (name == "@OutSessions") return station.HadOutgoing ? call.Args[0] : call.Args[1];
  if (name == "@Status") return station.NotifyStatus;
  return std::nullopt;
}

}  // namespace

void NotifyListBand(Run& run, TextReader& template_file) {
  const BandSection section = CollectBandSection(template_file, "@/NotifyListBand");
  for (const std::string& address : run.settings.NotifyList) {
    WatchedStation station = Examine(run, address);
    KeepNotifyFile(run, station);
    WriteBandLines(run, section,
                   [&](const CludgeCall& call) { return StationColumn(station, call); });
  }
}

}  // namespace qv
