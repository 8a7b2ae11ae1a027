// The template engine's per-run state: the cludge table and the report file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/text_writer.h"

namespace qv {

struct Cludge {
  std::string Name;   // at most 40, '@' included; empty = free
  std::string Value;  // at most 40
};

inline constexpr size_t kCludgeEntries = 100;
inline constexpr size_t kCludgeTextWidth = 40;

struct CludgeTable {
  std::array<Cludge, kCludgeEntries> Entries;
};

struct EngineState {
  CludgeTable Cludges;
  uint8_t TemplatesStarted = 0;
  std::unique_ptr<TextWriter> ReportFile;  // open while ReportOpen
  std::string ReportFileName;
  // Where the open report is written; it takes ReportFileName when closed, so
  // a report is never left half written. Empty: written in place.
  std::string ReportTempName;
  bool ReportOpen = false;
  int IncludeDepth = 0;
  // The report last named failed to post: a following @EraseFile keeps it.
  bool LastPostFailed = false;
};

}  // namespace qv
