// Archive text for the tests of its readers: day blocks of session
// records and figures, written line by line as the daily run writes them.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qv::testing {

// Builds archive text in stages: a Rec holds one session as ready-made text, BlockLines lays out
// header, records and figures, and Block joins them, so a test can also alter single lines before
// passing them to Lines.
struct Rec {
  std::string address;
  std::string received;
  std::string sent;
  std::string start = "10:00:00";
  std::string duration = "0:01:00";
  bool outgoing = false;
  bool failed = false;
  std::string speed = "TCP";
};

using Figures = std::array<std::string, 7>;
// In file order: session count, MaxKBytes, AbsoluteStationLoad, FailedSessionsPercent,
// MaxSessions, MaxNodes, OutboundSize. The count stays 2 however many records are passed.
inline const Figures kFigures = {"2", "4933.97", "2.39", "22.84", "673", "132", "1500000"};

// The last line gets its CR LF too; the history reader takes a block whose final line lacks one as
// cut short.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

inline std::vector<std::string> BlockLines(const std::string& date, const std::vector<Rec>& records,
                                           const Figures& figures = kFigures) {
  std::vector<std::string> lines = {"= Sessions archive_v3 : " + date};
  for (const Rec& r : records) {
    // Eight lines per record; speed goes second here, though Rec declares it last.
    for (const std::string& line :
         {r.address, r.speed, r.received, r.sent, r.start, r.duration,
          std::string(r.outgoing ? "TRUE" : "FALSE"), std::string(r.failed ? "TRUE" : "FALSE")}) {
      lines.push_back(line);
    }
  }
  lines.push_back("= Analyze archive : " + date);
  lines.insert(lines.end(), figures.begin(), figures.end());
  return lines;
}

inline std::string Block(const std::string& date, const std::vector<Rec>& records,
                         const Figures& figures = kFigures) {
  return Lines(BlockLines(date, records, figures));
}

}  // namespace qv::testing
