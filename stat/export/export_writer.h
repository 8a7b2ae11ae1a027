// The archive's history as data for other programs: CSV (RFC 4180, a header
// row, CR LF line ends) or JSON (one array of objects, numbers as numbers),
// in UTF-8. One row per archived day, or with sessions one per archived
// session, or with stations one per remote station; days outside the asked
// range are left out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "stat/archive/archive_history.h"
#include "stat/archive/date_range.h"
#include "stat/export/export_columns.h"

namespace qv {

// kCsv and kJson are the ExportWriter's; kOpenMetrics is RenderMetrics'
// (stat/export/metrics_export.h), never handed to an ExportWriter.
enum class ExportFormat { kCsv, kJson, kOpenMetrics };
// What a row is: an archived day, an archived session (--sessions) or a
// remote station (--stations).
enum class ExportRows { kDays, kSessions, kStations };

class ExportWriter : public HistoryVisitor {
 public:
  using Output = std::function<void(std::string_view bytes)>;
  using Problems = std::function<void(int64_t line, std::string_view what)>;
  // `output` takes the bytes in pieces of some 64 KiB; `problems` what the
  // archive reader left out.
  // `book` names the sessions' systems in three more columns (null: none).
  ExportWriter(ExportFormat format, ExportRows rows, DateRange range, Output output,
               Problems problems, const Nodelist* book = nullptr);

  void Day(const ArchivedDay& day) override;
  void Session(const ArchivedDay& day, const ArchivedSession& session) override;
  void Problem(int64_t line, std::string_view what) override;
  // A row of the station table, after the read; the range was the read's.
  void Station(const StationTotals& station);
  // Ends the document and hands on what is left; once, after the read.
  void Finish();

 private:
  void Start();
  // One row: each column's name (a JSON key) and its value from the source.
  template <class Row>
  void Write(std::span<const ExportColumn<Row>> columns, const Row& row);
  void Append(const ExportInteger& value);
  void Append(const ExportReal& value);
  void Append(const ExportText& value);
  void Append(const ExportFlag& value);
  void AppendNone();
  void Flush(bool always);

  const ExportFormat format_;
  const ExportRows kind_;
  const DateRange range_;
  Output output_;
  Problems problems_;
  const Nodelist* book_;
  bool started_ = false;
  bool day_taken_ = false;  // the day of the sessions that follow is in the range
  int64_t rows_ = 0;
  std::vector<std::string> leads_;  // before each value of a row: "," or ,"key":
  std::string pending_;
};

}  // namespace qv
