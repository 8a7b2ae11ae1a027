#include "stat/log/log_format.h"

#include <iterator>
#include <vector>

#include "common/text.h"
#include "stat/log/binkd_log.h"
#include "stat/log/binlog_log.h"
#include "stat/log/log_passes.h"
#include "stat/log/qico_log.h"

namespace qv {

namespace {

// In the order of the enumeration; the first is the format of an empty
// Log_Format.
constexpr LogFormatRow kFormats[] = {
    {LogFormat::kTMail, "T-Mail", LineCount::kPlusCrLf, 0, true, "", true, TMailLineOpensDay,
     nullptr, ReadTMailStation, nullptr},
    {LogFormat::kBinkd, "binkd", LineCount::kAsStored, 0, false, "binkd", false, BinkdLineOpensDay,
     BinkdLineDated, ReadBinkdStation, ReadSideBinkdLog},
    {LogFormat::kBinlog, "binlog", LineCount::kWholeRecords, kBinlogRecordSize, false,
     "binary session log", false, nullptr, nullptr, ReadBinlogStation, ReadSideBinlog},
    {LogFormat::kQico, "qico", LineCount::kAsStored, 0, false, "qico", true, QicoLineOpensDay,
     QicoLineDated, ReadQicoStation, ReadSideQicoLog},
};

}  // namespace

const LogFormatRow* FindLogFormat(std::string_view setting_value) {
  if (setting_value.empty()) return &kFormats[0];
  for (const LogFormatRow& row : kFormats) {
    if (EqualIgnoringCase(setting_value, row.name)) return &row;
  }
  return nullptr;
}

const LogFormatRow& FormatRow(LogFormat format) {
  for (const LogFormatRow& row : kFormats) {
    if (row.format == format) return row;
  }
  return kFormats[0];
}

std::string LogFormatChoices(std::string_view conjunction, LogFormats which) {
  std::vector<std::string_view> names;
  for (const LogFormatRow& row : kFormats) {
    if (which == LogFormats::kAll || row.read_beside != nullptr) names.push_back(row.name);
  }
  std::string text;
  for (size_t k = 0; k < names.size(); ++k) {
    if (k + 1 == names.size() && k > 0) {
      text.append(" ").append(conjunction).append(" ");
    } else if (k > 0) {
      text.append(", ");
    }
    text.append(names[k]);
  }
  return text;
}

LogReadingCaption ReadingCaption(const Config& config) {
  const LogFormatRow& row = FormatRow(config.settings.Log_Format);
  if (row.needs_language_set) {
    return {"Using language set : ", config.language.LanguageSet_Caption};
  }
  return {"Using log format   : ", std::string(row.shown)};
}

}  // namespace qv
