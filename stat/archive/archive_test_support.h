// Fixtures of the archive and statistics tests: a run on the fake platform,
// sessions as the log passes leave them, and archive text of given days.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/fake_platform.h"
#include "stat/run/run.h"

namespace qv::testing {

inline constexpr const char* kArchive = "archive.log";

// A session as Analyze leaves it; `seconds` gives both Duration and
// DurationSeconds.
inline SessionRecord MakeSession(const std::string& address, bool outgoing, int seconds,
                                 const std::string& received, const std::string& sent,
                                 const std::string& start = "10:00:00") {
  SessionRecord s;
  s.Address = address;
  s.Outgoing = outgoing ? 1 : 0;
  s.BytesReceived = received;
  s.BytesSent = sent;
  s.StartTime = start;
  char duration[16];
  std::snprintf(duration, sizeof duration, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  s.Duration = duration;
  s.DurationSeconds = seconds;
  s.Speed = "28800";
  return s;
}

inline SessionRecord FailedConnect(bool outgoing = false) {
  SessionRecord s = MakeSession("- Connect failed -", outgoing, 0, "0", "0", "11:00:00");
  s.Failed = 1;
  return s;
}

// A station of its own for each case: the fake platform and one run on it.
struct Station {
  FakePlatform fake;
  Run run{fake.platform};

  Station() {
    // Built strings moved in: GCC 12 misreads the inlined copy of a literal.
    run.settings.Archive_Name = std::string(kArchive);
    run.settings.Outbound_Path = std::string("outbound");
    run.settings.WorkMinutes = 480;
    run.settings.Digits_Divider = std::string(" ");
    fake.files.MakeDirectory("outbound");
    SetDate(2026, 12, 23);
  }

  void SetDate(int year, int month, int day) { fake.clock = FixedClock(year, month, day); }

  void Add(const SessionRecord& s) {
    run.sessions.Sessions.push_back(s);
    if (s.Outgoing) {
      ++run.sessions.OutgoingSessions;
    } else {
      ++run.sessions.IncomingSessions;
    }
  }

  std::string Archive() const { return fake.files.Get(kArchive); }
};

struct RunOnFakes : ::testing::Test, Station {};

// CR LF after every line.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

struct ArchivedSession {
  std::string address;
  std::string received;
  std::string sent;
};

// One day block with the given sessions and the seven figures.
inline std::string DayBlock(const std::string& date, const std::vector<ArchivedSession>& sessions,
                            const std::array<std::string, 7>& figures) {
  std::vector<std::string> lines{"= Sessions archive_v3 : " + date};
  for (const auto& s : sessions) {
    lines.insert(lines.end(),
                 {s.address, "28800", s.received, s.sent, "10:00:00", "0:01:00", "TRUE", "FALSE"});
  }
  lines.push_back("= Analyze archive : " + date);
  lines.insert(lines.end(), figures.begin(), figures.end());
  return Lines(lines);
}

}  // namespace qv::testing
