/*
 * Turns the days, sessions or station totals of an archive into one CSV or JSON document. The
 * archive reader drives it as a visitor: Day decides whether the date is in the range, and the
 * Session calls that follow rely on that decision, so a day has to come before its sessions. Rows
 * are formatted into `pending_`, which goes to the output in large pieces; Finish closes the
 * document and sends the rest. Station rows come from the caller between the read and Finish.
 */
#include "stat/export/export_writer.h"

#include <charconv>
#include <cstdio>
#include <utility>
#include <variant>

#include "common/text.h"
#include "platform/console.h"

namespace qv {

namespace {

// Tested after each whole row, so a piece may run over by part of a row, but a row is never split
// between two pieces.
constexpr size_t kFlushBytes = 64 * 1024;

// The shortest text that reads back as the same number: "4933.97", "2".
void AppendReal(std::string& out, double value) {
  // The longest shortest form of a double has 24 characters, such as -2.2250738585072014e-308.
  // to_chars writes no terminator; result.ptr marks the end.
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

// A spreadsheet takes a field that begins with one of these for a formula
// and runs it, be it a remote's CONNECT text; a leading ' keeps it a text.
// Only the texts are marked: a number's '-' is its sign.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

void AppendCsvText(std::string& out, std::string_view text) {
  const bool formula = !text.empty() && kFormulaStarts.find(text[0]) != std::string_view::npos;
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    if (formula) out.push_back('\'');
    out.append(text);
    return;
  }
  // The ' goes inside the quotes, where it is part of the field: ="x" becomes "'=""x""".
  out.push_back('"');
  if (formula) out.push_back('\'');
  for (const char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendJsonText(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
    // Where char is signed, the bytes of UTF-8 letters are negative and would pass for control
    // characters; as unsigned they go through unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out.append(escape);
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

}  // namespace

// The nodelist is kept as a pointer, not copied, so it has to outlive the writer.
ExportWriter::ExportWriter(ExportFormat format, ExportRows rows, DateRange range, Output output,
                           Problems problems, const Nodelist* book)
    : format_(format),
      kind_(rows),
      range_(range),
      output_(std::move(output)),
      problems_(std::move(problems)),
      book_(book) {}

void ExportWriter::Start() {
  if (started_) return;
  started_ = true;
  if (format_ == ExportFormat::kJson) {
    // No line break yet: Finish can then close an empty array as "[]".
    pending_ += "[";
    return;
  }
  const auto header = [this](const auto& columns) {
    for (size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) pending_ += ',';
      pending_ += columns[i].Name;
    }
  };
  if (kind_ == ExportRows::kSessions) {
    header(SessionColumns(book_ != nullptr));
  } else if (kind_ == ExportRows::kStations) {
    header(StationColumns(book_ != nullptr));
  } else {
    header(DayColumns());
  }
  pending_ += "\r\n";
}

template <class Row>
void ExportWriter::Write(std::span<const ExportColumn<Row>> columns, const Row& row) {
  Start();
  const bool json = format_ == ExportFormat::kJson;
  // Built from the first row and reused for all later ones, so a writer must keep to one column
  // list.
  if (leads_.empty()) {
    // What stands before each value, made once: the comma, and in JSON the
    // column's key.
    for (size_t i = 0; i < columns.size(); ++i) {
      std::string lead = i > 0 ? "," : "";
      if (json) {
        AppendJsonText(lead, columns[i].Name);
        lead += ':';
      }
      leads_.push_back(std::move(lead));
    }
  }
  // The separator goes before a row, since no row knows whether another will follow.
  if (json) pending_ += rows_ == 0 ? "\n{" : ",\n{";
  for (size_t i = 0; i < columns.size(); ++i) {
    pending_ += leads_[i];
    // The column's source returns one of the optional types, and that type selects the Append
    // overload.
    std::visit([&](const auto source) { Append(source(row)); }, columns[i].Source);
  }
  pending_ += json ? "}" : "\r\n";
  ++rows_;
  Flush(false);
}

void ExportWriter::Append(const ExportInteger& value) {
  if (!value) return AppendNone();
  pending_ += IntToText(*value);
}

void ExportWriter::Append(const ExportReal& value) {
  if (!value) return AppendNone();
  AppendReal(pending_, *value);
}

void ExportWriter::Append(const ExportText& value) {
  if (!value) return AppendNone();
  if (format_ == ExportFormat::kJson) {
    AppendJsonText(pending_, *value);
  } else {
    AppendCsvText(pending_, *value);
  }
}

void ExportWriter::Append(const ExportFlag& value) {
  if (!value) return AppendNone();
  pending_ += *value ? "true" : "false";
}

void ExportWriter::AppendNone() {
  // CSV adds nothing: the comma already written leaves an empty field.
  if (format_ == ExportFormat::kJson) pending_ += "null";
}

void ExportWriter::Flush(bool always) {
  if (pending_.empty() || (!always && pending_.size() < kFlushBytes)) return;
  output_(pending_);
  pending_.clear();
}

void ExportWriter::Day(const ArchivedDay& day) {
  // Set before the kind is checked, because a session export needs it although it writes no day
  // rows.
  day_taken_ = range_.Holds(day.Day);
  if (kind_ != ExportRows::kDays || !day_taken_) return;
  Write(DayColumns(), day);
}

void ExportWriter::Session(const ArchivedDay& day, const ArchivedSession& session) {
  // The range goes by the day a session is archived with, not by the date it started.
  if (kind_ != ExportRows::kSessions || !day_taken_) return;
  Write(SessionColumns(book_ != nullptr), SessionRow{day, session, book_});
}

void ExportWriter::Problem(int64_t line, std::string_view what) { problems_(line, what); }

// Checks neither kind nor range: for a writer made with kStations.
void ExportWriter::Station(const StationTotals& station) {
  Write(StationColumns(book_ != nullptr), StationRow{station, book_});
}

void ExportWriter::Finish() {
  // Without any row, nothing has written the header or the "[" so far.
  Start();
  if (format_ == ExportFormat::kJson) pending_ += rows_ == 0 ? "]\n" : "\n]\n";
  Flush(true);
}

}  // namespace qv
