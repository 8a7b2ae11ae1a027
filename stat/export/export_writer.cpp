#include "stat/export/export_writer.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

#include "common/text.h"
#include "platform/console.h"

namespace qv {

namespace {

constexpr size_t kFlushBytes = 64 * 1024;

constexpr std::array<std::string_view, 18> kDayColumns = {
    "date",           "sessions",         "incoming",        "outgoing",      "aborted",
    "bytes_received", "bytes_sent",       "stations",        "session_count", "max_kbytes",
    "line_load",      "failed_percent",   "max_sessions",    "max_nodes",     "outbound_bytes",
    "weekday",        "stations_reached", "sessions_failed",
};

constexpr std::array<std::string_view, 11> kSessionColumns = {
    "date",       "time",     "address",          "direction", "speed",       "bytes_received",
    "bytes_sent", "duration", "duration_seconds", "failed",    "working_day",
};

int32_t Key(const Date& day) { return day.Year * 10000 + day.Month * 100 + day.Day; }

// The shortest text that reads back as the same number: "4933.97", "2".
void AppendReal(std::string& out, double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void AppendCsvText(std::string& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (const char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendJsonText(std::string& out, std::string_view text) {
  out.push_back('"');
  for (const char c : text) {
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

std::string IsoDate(const Date& day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{day.Year}, unsigned{day.Month},
                unsigned{day.Day});
  return text;
}

bool DateRange::Holds(const Date& day) const {
  return (!From || Key(day) >= Key(*From)) && (!To || Key(day) <= Key(*To));
}

std::span<const std::string_view> DayColumns() { return kDayColumns; }
std::span<const std::string_view> SessionColumns() { return kSessionColumns; }

ExportWriter::ExportWriter(ExportFormat format, bool sessions, DateRange range, Output output,
                           Problems problems)
    : format_(format),
      sessions_(sessions),
      range_(range),
      output_(std::move(output)),
      problems_(std::move(problems)) {}

void ExportWriter::Start() {
  if (started_) return;
  started_ = true;
  if (format_ == ExportFormat::kJson) {
    pending_ += "[";
    return;
  }
  const auto columns = sessions_ ? SessionColumns() : DayColumns();
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) pending_ += ',';
    pending_ += columns[i];
  }
  pending_ += "\r\n";
}

void ExportWriter::Row(std::span<const std::string_view> columns) {
  Start();
  if (format_ == ExportFormat::kJson) pending_ += rows_ == 0 ? "\n{" : ",\n{";
  for (size_t i = 0; i < columns.size(); ++i) {
    const Value& v = values_[i];
    if (format_ == ExportFormat::kJson) {
      if (i > 0) pending_ += ',';
      AppendJsonText(pending_, columns[i]);
      pending_ += ':';
    } else if (i > 0) {
      pending_ += ',';
    }
    switch (v.kind) {
      case Value::kNone:
        if (format_ == ExportFormat::kJson) pending_ += "null";
        break;
      case Value::kInteger:
        pending_ += IntToText(v.integer);
        break;
      case Value::kReal:
        AppendReal(pending_, v.real);
        break;
      case Value::kText:
        if (format_ == ExportFormat::kJson) {
          AppendJsonText(pending_, v.text);
        } else {
          AppendCsvText(pending_, v.text);
        }
        break;
      case Value::kFlag:
        pending_ += v.flag ? "true" : "false";
        break;
    }
  }
  pending_ += format_ == ExportFormat::kJson ? "}" : "\r\n";
  ++rows_;
  Flush(false);
}

void ExportWriter::Flush(bool always) {
  if (pending_.empty() || (!always && pending_.size() < kFlushBytes)) return;
  output_(pending_);
  pending_.clear();
}

void ExportWriter::Day(const ArchivedDay& day) {
  day_taken_ = range_.Holds(day.Day);
  if (sessions_ || !day_taken_) return;
  size_t i = 0;
  const auto integer = [&](int64_t value) {
    values_[i].kind = Value::kInteger;
    values_[i++].integer = value;
  };
  const auto real = [&](double value) {
    values_[i].kind = Value::kReal;
    values_[i++].real = value;
  };
  values_[i].kind = Value::kText;
  values_[i++].text = IsoDate(day.Day);
  integer(day.Sessions);
  integer(day.Incoming);
  integer(day.Outgoing);
  integer(day.Aborted);
  integer(day.BytesReceived);
  integer(day.BytesSent);
  integer(day.Stations);
  integer(day.SessionCount);
  real(day.MaxKBytes);
  real(day.AbsoluteStationLoad);
  real(day.FailedSessionsPercent);
  integer(day.MaxSessions);
  integer(day.MaxNodes);
  integer(day.OutboundSize);
  values_[i].kind = Value::kText;
  values_[i++].text = kWeekdayNames[day.Day.DayOfWeek % 7].substr(0, 3);
  integer(day.StationsReached);
  integer(day.SessionsFailed);
  Row(DayColumns());
}

void ExportWriter::Session(const ArchivedDay& day, const ArchivedSession& session) {
  if (!sessions_ || !day_taken_) return;
  size_t i = 0;
  const auto text = [&](std::string value) {
    values_[i].kind = Value::kText;
    values_[i++].text = std::move(value);
  };
  const auto count = [&](const std::optional<int64_t>& value) {
    values_[i].kind = value ? Value::kInteger : Value::kNone;
    values_[i++].integer = value.value_or(0);
  };
  text(IsoDate(session.Day));
  text(session.StartTime);
  if (session.Address.empty()) {
    values_[i++].kind = Value::kNone;
  } else {
    text(Cp866ToUtf8(session.Address));
  }
  text(session.Outgoing ? "out" : "in");
  text(Cp866ToUtf8(session.Speed));
  count(session.BytesReceived);
  count(session.BytesSent);
  text(session.Duration);
  values_[i].kind = Value::kInteger;
  values_[i++].integer = session.DurationSeconds;
  values_[i].kind = Value::kFlag;
  values_[i++].flag = session.Failed;
  text(IsoDate(day.Day));
  Row(SessionColumns());
}

void ExportWriter::Problem(int64_t line, std::string_view what) { problems_(line, what); }

void ExportWriter::Finish() {
  Start();
  if (format_ == ExportFormat::kJson) pending_ += rows_ == 0 ? "]\n" : "\n]\n";
  Flush(true);
}

}  // namespace qv
