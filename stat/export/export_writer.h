// The archive's history as data for other programs: CSV (RFC 4180, a header
// row, CR LF line ends) or JSON (one array of objects, numbers as numbers),
// in UTF-8. One row per archived day, or with sessions one per archived
// session; days outside the asked range are left out.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "stat/archive/archive_history.h"

namespace qv {

enum class ExportFormat { kCsv, kJson };

// The days to export, both ends included; an end left open takes all.
struct DateRange {
  std::optional<Date> From;
  std::optional<Date> To;
  bool Holds(const Date& day) const;
};

// YYYY-MM-DD.
std::string IsoDate(const Date& day);
// The days of the week by Date::DayOfWeek (0 = Sunday): the page shows them
// whole, the export's weekday column their first three letters.
inline constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The columns, in their order: the CSV header and the JSON keys.
std::span<const std::string_view> DayColumns();
std::span<const std::string_view> SessionColumns();

class ExportWriter : public HistoryVisitor {
 public:
  using Output = std::function<void(std::string_view bytes)>;
  using Problems = std::function<void(int64_t line, std::string_view what)>;
  // `output` takes the bytes in pieces of some 64 KiB; `problems` what the
  // archive reader left out.
  ExportWriter(ExportFormat format, bool sessions, DateRange range, Output output,
               Problems problems);

  void Day(const ArchivedDay& day) override;
  void Session(const ArchivedDay& day, const ArchivedSession& session) override;
  void Problem(int64_t line, std::string_view what) override;
  // Ends the document and hands on what is left; once, after the read.
  void Finish();

 private:
  // One value of a row: none, a whole number, a real, a text or a flag.
  struct Value {
    enum Kind { kNone, kInteger, kReal, kText, kFlag } kind = kNone;
    int64_t integer = 0;
    double real = 0;
    std::string text;  // UTF-8
    bool flag = false;
  };
  void Start();
  void Row(std::span<const std::string_view> columns);
  void Flush(bool always);

  const ExportFormat format_;
  const bool sessions_;
  const DateRange range_;
  Output output_;
  Problems problems_;
  bool started_ = false;
  bool day_taken_ = false;  // the day of the sessions that follow is in the range
  int64_t rows_ = 0;
  Value values_[18];
  std::string pending_;
};

}  // namespace qv
