// The template interpreter: it reads the templates and writes the reports
// from the values the earlier stages made.
#pragma once

#include <string>

#include "common/config.h"
#include "common/journal.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "stat/archive/day_figures.h"
#include "stat/bands/notify_file.h"
#include "stat/log/day_log.h"
#include "stat/log/nodelist.h"
#include "stat/template/report_outcome.h"

namespace qv {

// Its notes in the debug log.
inline constexpr const char* kNoteTemplateOpen = "TemplateEngine: Opening Template for read ...";
inline constexpr const char* kNoteTemplateClose = "TemplateEngine: Closing Template ...";
inline constexpr const char* kNoteLoadingCludges = "TemplateEngine: Loading cludges...";
inline constexpr const char* kNoteCludgesLoaded = "TemplateEngine: Done";
inline constexpr const char* kNotePosting = "TemplateEngine: Posting statistics";

// The maker's contact, named by the signature and by @DesignersE-Mail.
inline constexpr const char* kDesignersEMail = "quorvik@example.org";
inline constexpr const char* kSupportPage = "https://quorvik.example.org/";
// Template files open at once: the main template and its nested includes.
inline constexpr int kMaxTemplateNesting = 16;

// What the reports are made of; the engine only reads it.
struct ReportInputs {
  const Config& config;
  const DayLog& day;
  const DayFigures& figures;
  const Date& today;
  // Posts again a report whose posting a run of the day that stopped had
  // started without seeing its end (--repost).
  bool repost = false;
  // The station's address book; null: no nodelist is set.
  const Nodelist* nodelist = nullptr;
};

// Runs the main template (Template_FileName): the standard cludges first,
// then every line. A report the template left open is closed at the end;
// one being written when the run stops on a failure is dropped. Returns the
// reports made and what went wrong with reports and programs meanwhile.
ReportOutcome TemplateEngine(const ReportInputs& inputs, Platform& platform, DebugJournal& journal,
                             NotifyStore& notify);

// Code page 866 EN and ER become the Latin H and p they look like, as on
// every template and header line (never in band output).
void ToLatinLookalikes(std::string& line);

}  // namespace qv
