// The report files a template writes: @FileName, @OpenFile, @CloseFile and
// @EraseFile. A report is written under a temporary name and takes its own
// name when closed, so it is never left half written; a report named by a
// link takes the place of the link's target, and one named after a device
// or FIFO is written into it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "common/journal.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text_writer.h"
#include "stat/bands/report_sink.h"
#include "stat/template/report_outcome.h"

namespace qv {

// Its notes in the debug log.
inline constexpr const char* kNoteReportOpen = "TemplateEngine: Opening ReportFile for write ...";
inline constexpr const char* kNoteReportClose = "TemplateEngine: Closing ReportFile ...";
inline constexpr const char* kNoteReportErase = "TemplateEngine: Erasing ReportFile ...";
inline constexpr const char* kNoteReportKeep = "TemplateEngine: Keeping ReportFile ...";

class ReportFiles : public ReportSink {
 public:
  // Each report made whole and each trouble is added to `outcome`.
  ReportFiles(FileSystem& files, Console& console, DebugJournal& journal, ReportOutcome& outcome)
      : files_(files), console_(console), journal_(journal), outcome_(outcome) {}
  ReportFiles(const ReportFiles&) = delete;
  ReportFiles& operator=(const ReportFiles&) = delete;

  // Text goes into the open report; while none is open it is dropped.
  void Write(std::string_view text) override;

  // @FileName(name): with no argument the run stops. A report still open is
  // finished first, so that none of its lines is lost.
  void Name(int arg_count, const std::string& name);
  void Open();
  void Close();
  // @EraseFile(): a report whose posting failed is kept.
  void Erase();
  // Closes a report the template left open.
  void CloseAtEnd();
  // Drops the report being written when the run stops on a failure: the
  // report file keeps its old content.
  void Abandon();

  const std::string& FileName() const { return name_; }
  bool IsOpen() const { return open_; }
  // This run opened the report last named and could not finish writing it:
  // the file of that name, if any, is an older one.
  bool NotWritten() const { return failed_; }
  // Written, but its folder could not be synced after the rename.
  bool NotDurable() const { return unsynced_; }
  // The report last named failed to post (or was not posted): a following
  // @EraseFile keeps it.
  void SetPostFailed(bool failed) { last_post_failed_ = failed; }
  bool PostFailed() const { return last_post_failed_; }

 private:
  // A report file that cannot be created or written: a hint and a debug line
  // name it, the outcome keeps it, and the rest of its text is dropped.
  void Trouble(const std::string& action, int error);
  void NotSynced(int error);

  FileSystem& files_;
  Console& console_;
  DebugJournal& journal_;
  ReportOutcome& outcome_;
  std::unique_ptr<TextWriter> file_;  // open while open_
  std::string name_;
  // Where the open report is written; empty: written in place (a device).
  std::string temp_name_;
  std::string final_name_;  // what the report's name names through its links
  bool open_ = false;
  bool failed_ = false;    // writing the report last named failed
  bool unsynced_ = false;  // of those, the folder's sync after the rename
  bool last_post_failed_ = false;
};

}  // namespace qv
