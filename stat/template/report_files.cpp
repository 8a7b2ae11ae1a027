#include "stat/template/report_files.h"

#include <utility>

#include "common/messages.h"
#include "common/stop_error.h"
#include "common/text.h"
#include "platform/text_writer.h"
#include "platform/wildcard.h"

namespace qv {

void ReportFiles::Write(std::string_view text) {
  // After a failure open_ is still true but file_ is gone, so the rest of the report is dropped
  // without a hint for each further line.
  if (!open_ || !file_) return;
  try {
    file_->Write(text);
  } catch (const IoFailure& failure) {
    Trouble("write", failure.error);
  }
}

// Leaves open_ set, so the Close that follows still removes the temporary file.
void ReportFiles::Trouble(const std::string& action, int error) {
  ShowHintLine(console_, "Cannot " + action + " report file " + Quoted(name_) + " (" +
                             ErrorText(error) + ").");
  journal_.Note("TemplateEngine: Cannot " + action + " ReportFile " + Quoted(name_) + ", " +
                ErrorText(error));
  file_.reset();
  failed_ = true;
  outcome_.troubles.push_back(ReportTrouble{ReportTrouble::Kind::kNotWritten, name_,
                                            "cannot " + action + " it: " + ErrorText(error)});
}

// The new report is in place, but a crash could still bring back the old
// one: it is not posted, lest the area get a report the station then loses.
void ReportFiles::NotSynced(int error) {
  ShowHintLine(console_, "Cannot sync the folder of report file " + Quoted(name_) + " (" +
                             ErrorText(error) + ").");
  journal_.Note("TemplateEngine: Cannot sync the folder of ReportFile " + Quoted(name_) + ", " +
                ErrorText(error));
  failed_ = true;
  unsynced_ = true;
  outcome_.troubles.push_back(ReportTrouble{ReportTrouble::Kind::kNotSynced, name_,
                                            "its folder could not be synced: " + ErrorText(error)});
}

void ReportFiles::Name(int arg_count, const std::string& name) {
  if (arg_count == 0) throw StopError("Invalid file name in template");
  if (open_) Close();
  name_ = name;
  failed_ = false;
  unsynced_ = false;
  last_post_failed_ = false;
}

void ReportFiles::Open() {
  if (name_.empty()) throw StopError("Unable to open unnamed file");
  if (file_) {
    try {
      file_->Close();
    } catch (const IoFailure& failure) {
      Trouble("write", failure.error);
    }
    file_.reset();
  }
  open_ = true;
  failed_ = false;
  unsynced_ = false;
  const IoResult<FileTarget> target = files_.Target(name_);
  if (!target) {
    journal_.Note(kNoteReportOpen);
    Trouble("create", target.error());
    return;
  }
  // Renamed over, a device would be replaced by a regular file.
  const bool in_place = target->kind == FileKind::kOther;
  final_name_ = target->path;
  temp_name_ = in_place ? std::string() : final_name_ + ".$$$";
  auto file = files_.Create(in_place ? name_ : temp_name_);
  journal_.Note(kNoteReportOpen);
  if (file) {
    file_ = std::make_unique<TextWriter>(std::move(*file));
  } else {
    Trouble("create", file.error());
  }
}

void ReportFiles::Close() {
  const std::string temp = open_ ? temp_name_ : std::string();
  if (open_ && file_) {
    try {
      if (!temp.empty()) file_->Sync();
      file_->Close();
      if (!temp.empty()) {
        if (const auto renamed = files_.Rename(temp, final_name_); !renamed) {
          Trouble("create", renamed.error());
        } else {
          const std::string folder = FolderOf(final_name_);
          if (const auto synced = files_.SyncDirectory(folder.empty() ? "." : folder); !synced) {
            NotSynced(synced.error());
          } else {
            outcome_.reports.push_back(name_);
          }
        }
      } else {
        outcome_.reports.push_back(name_);  // written in place
      }
    } catch (const IoFailure& failure) {
      Trouble("write", failure.error);
    }
  }
  // What a failed write left is dropped; the report file keeps its old text.
  if (!temp.empty() && files_.Size(temp)) (void)files_.Erase(temp);
  file_.reset();
  temp_name_.clear();
  open_ = false;
  journal_.Note(kNoteReportClose);
}

void ReportFiles::CloseAtEnd() {
  if (open_) Close();
}

// Unlike Close, renames nothing and records no report: the temporary file is erased and the
// report's old text stays.
void ReportFiles::Abandon() {
  if (file_) {
    try {
      file_->Close();
    } catch (const IoFailure&) {
      // Dropped anyway.
    }
    file_.reset();
  }
  if (open_ && !temp_name_.empty()) (void)files_.Erase(temp_name_);
  temp_name_.clear();
  open_ = false;
}

void ReportFiles::Erase() {
  if (last_post_failed_) {
    // Erasing a report that never reached its area would lose it.
    ShowHintLine(console_, "Report file " + Quoted(name_) + " is kept: it was not posted.");
    journal_.Note(kNoteReportKeep);
    return;
  }
  if (open_) Close();
  // A missing file is no error; a device is no report to erase.
  const IoResult<FileTarget> target = files_.Target(name_);
  if (!target || target->kind != FileKind::kOther) (void)files_.Erase(name_);
  journal_.Note(kNoteReportErase);
}

}  // namespace qv
