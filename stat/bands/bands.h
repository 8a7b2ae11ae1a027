// The report bands: generated tables and graphs. Each draws into the report
// sink it is handed, from the values it is handed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/config.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "platform/text_reader.h"
#include "stat/archive/day_figures.h"
#include "stat/bands/notify_file.h"
#include "stat/bands/report_sink.h"
#include "stat/log/day_log.h"
#include "stat/log/nodelist.h"

namespace qv {

// The end markers of the bands' sections of line templates.
inline constexpr std::string_view kSessionsListEnd = "@/SessionsListDetailBand";
inline constexpr std::string_view kNotifyListEnd = "@/NotifyListBand";
inline constexpr std::string_view kEmptyCallsEnd = "@/EmptyCallsBand";

// Bands with a section of line templates read from the current template.
// A session whose byte counts overflow 32 bits shows them on the console.
// `book` names the systems (null: no nodelist), in both lists.
void SessionsListDetailBand(TextReader& template_file, const DayLog& day,
                            std::string_view digits_divider, Console& console, ReportSink& report,
                            const Nodelist* book = nullptr);
// The watched stations; "notify.log" (the store) keeps their silent days.
// `calls_time`: the day's session minutes.
void NotifyListBand(TextReader& template_file, const std::vector<FtnAddress>& notify_list,
                    const DayLog& day, int32_t calls_time, const Date& today, NotifyStore& store,
                    ReportSink& report, const Nodelist* book = nullptr);
void EmptyCallsBand(TextReader& template_file, const DayLog& day, ReportSink& report);
// Bands that read nothing from the template.
void BusyGraphBand(const HalfHourSeconds& busy_graph, const Settings& settings, ReportSink& report);
void DiskSpaceInformationBand(Drives& drives, std::string_view digits_divider, ReportSink& report);
void OutboundDynamicBand(double outbound_dynamic, ReportSink& report);
void WeeklyOutcomeBand(const WeeklyTotals& week, const Date& today, ReportSink& report);

}  // namespace qv
