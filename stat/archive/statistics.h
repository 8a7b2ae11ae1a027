// The day's figures, the money total and the sessions archive.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/text_reader.h"
#include "stat/archive/archive_pass.h"
#include "stat/archive/day_figures.h"
#include "stat/log/day_log.h"

namespace qv {

// Its notes in the debug log.
inline constexpr const char* kNoteMoneyOpenRead = "PrepareData: Opening mf for read ...";
inline constexpr const char* kNoteMoneyOpenWrite = "PrepareData: Opening mf for write ...";
inline constexpr const char* kNoteMoneyClose = "PrepareData: Closing mf ...";
inline constexpr const char* kNoteArchiveOpenAppend =
    "PrepareData: Opening FArchive for appending ...";
inline constexpr const char* kNoteArchiveOpenWrite = "PrepareData: Opening FArchive for write ...";
inline constexpr const char* kNoteArchiveCloseAppend = "PrepareData: Closing FArchive...";
inline constexpr const char* kNoteArchiveOpenRead = "PrepareData: Opening FArchive for read ...";
inline constexpr const char* kNoteArchiveCloseRead = "PrepareData: Closing FArchive ...";
inline constexpr const char* kNoteArchiveLinesSkipped = "Some archive lines skipped";
inline constexpr const char* kNoteSeekingAnalyze = "Seeking analyze archive...";
inline constexpr const char* kNoteDayNoteErased = "Main: Erasing day note ...";

inline constexpr const char* kMoneyFile = "Quorvik.$$";
// The money total before the day's first run, with the day and the postings
// made: every run of that day counts the day's spending once, from the same
// total, and a run after one that stopped posts only what it did not.
inline constexpr const char* kMoneyDayFile = "Quorvik.day";

// The day's figures from its sessions; keeps the money total and appends the
// day's block to the archive (once a day); with the archive's averages and
// the week's traffic, from one read of the archive.
DayFigures PrepareData(Platform& platform, const Settings& settings, const DayLog& day,
                       const Date& today, DebugJournal& journal);

struct MoneyTotal {
  double FromBeginning = 0;  // the month's spending with the day's
  // An earlier run of the day stopped before its report was done: its day
  // block, if any, counts as this run's.
  bool Resumed = false;
};
// Adds the day's spending to "Quorvik.$$" (from the first of the month anew).
MoneyTotal UpdateMoneyTotal(FileSystem& files, const Date& today, double money_spent,
                            DebugJournal& journal);
// The day's block as AppendDayBlock appends it.
std::string DayBlockText(const DayLog& day, const DayTotals& totals);
// Appends `block`, the day's block, unless `archive` (read just before)
// holds a whole one: true when it was written by this call (the first run
// of the day). A block of the day that is not whole is replaced.
bool AppendDayBlock(FileSystem& files, const std::string& archive_name, const ArchivePass& archive,
                    std::string_view block, DebugJournal& journal);
// The same, reading the archive first.
bool AppendDayBlock(FileSystem& files, const std::string& archive_name, const DayLog& day,
                    const DayTotals& totals, DebugJournal& journal);
// The debug log's notes of reading the archive's `days`.
void NoteArchiveRead(DebugJournal& journal, int32_t days);

// The sums of the figures over the archived days, read alone.
ArchiveSums ReadArchive(FileSystem& files, const std::string& archive_name, int32_t outbound_size,
                        bool day_block_written, DebugJournal& journal);
// The traffic of the last seven day blocks of the archive, read alone.
WeeklyTotals LoadWeeklyTotals(FileSystem& files, const std::string& archive_name);
// A posting noted in "Quorvik.day": handed to its program, and whether the
// program was seen to end well.
struct NotedPosting {
  std::string posting;
  bool done = false;
  bool operator==(const NotedPosting&) const = default;
};
// The postings that runs of the day which did not finish noted (in
// "Quorvik.day"); none on another day and after a run of the day finished.
std::vector<NotedPosting> PostingsOfUnfinishedRuns(FileSystem& files, const Date& today);
// Notes a posting as started in the day's note (made when there is none) and
// calls `then` the moment the note is in place, before anything else touches
// a file: a run killed from then on may have handed the report over, and a
// run made again says so rather than post it twice or take it for posted.
// A start noted by a run that stopped stands for this one.
void NotePosting(FileSystem& files, const Date& today, const std::string& posting,
                 const std::function<void()>& then);
// Notes that the program of a started posting ended well.
void NotePostingDone(FileSystem& files, const Date& today, const std::string& posting);
// Takes a started posting that failed off the day's note.
void WithdrawPosting(FileSystem& files, const Date& today, const std::string& posting);
// The run has made its report: the note that guards the day's money and
// postings against an unfinished run is removed.
void EndDayRun(FileSystem& files, DebugJournal& journal);

// The 6-byte real of the money file.
std::array<uint8_t, 6> ToReal48(double value);
double FromReal48(const std::array<uint8_t, 6>& bytes);

}  // namespace qv
