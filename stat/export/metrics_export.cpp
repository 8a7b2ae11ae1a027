/*
 * Renders a station's archive figures as Prometheus exposition text. The constant table kMetrics
 * pairs each metric's name, type and help with a function that draws its samples from a
 * StationMetrics. RenderMetrics walks that table in order, asks each entry for samples, leaves out
 * the entries that give none, and writes the rest through the Append helpers, which do the
 * escaping and number formatting. Station texts are turned from code page 866 into UTF-8 first and
 * escaped only while being written. No state is kept between calls, so the table alone decides
 * what appears and in which order.
 */
#include "stat/export/metrics_export.h"

#include <charconv>
#include <cmath>

#include "common/text.h"
#include "platform/console.h"

namespace qv {

namespace {

using Samples = std::vector<MetricSample>;
using Day = ArchivedDay;

// A date as the Unix time of its 00:00 UTC: a day, not a moment, so the
// station's time zone does not enter.
int64_t DaySeconds(const Date& day) { return DaysFromCivil(day.Year, day.Month, day.Day) * 86400; }

// One sample of the latest day's figure; none before the archive has a day.
template <class Figure>
Samples OfDay(const StationMetrics& m, Figure figure) {
  // The check guards the dereference below. An empty result makes RenderMetrics drop the whole
  // metric, so a station without an archived day shows no day figure at all instead of a
  // misleading 0. What the figure function returns picks the variant's alternative, and so whether
  // AppendValue prints a whole number or a real one.
  if (!m.Archive.Latest) return {};
  return {MetricSample{{}, figure(*m.Archive.Latest)}};
}

// Two samples of one metric, told apart by the direction label alone. Both are given even when
// they are 0, so a series does not vanish on a quiet day.
Samples ByDirection(int64_t incoming, int64_t outgoing) {
  return {MetricSample{{{"direction", "in"}}, incoming},
          MetricSample{{{"direction", "out"}}, outgoing}};
}

// A single sample with no label besides the station's. Unlike OfDay it does not ask for a day: the
// sums of an empty archive are exported as 0.
Samples One(int64_t value) { return {MetricSample{{}, value}}; }

// docs/export.md lists each metric under its name, in this order.
constexpr Metric kMetrics[] = {
    {"quorvik_station_info", MetricType::kGauge,
     "The station as its settings name it: station is Network_Address, name Station_Name, "
     "sysop Sysop_Name; always 1.",
     [](const StationMetrics& m) -> Samples {
       // The texts become UTF-8 here but stay unescaped, as MetricLabel wants them; RenderMetrics
       // escapes each value once, and doing it here too would double every backslash.
       return {MetricSample{{{"name", Cp866ToUtf8(m.Name)}, {"sysop", Cp866ToUtf8(m.Sysop)}},
                            int64_t{1}}};
     }},
    // The latest archived day, each figure the report's.
    {"quorvik_day_timestamp_seconds", MetricType::kGauge,
     "The latest archived working day: its date as the Unix time of its 00:00 UTC.",
     [](const StationMetrics& m) {
       // For 2026-12-17 this gives 20804 days x 86400 = 1797465600.
       return OfDay(m, [](const Day& d) { return DaySeconds(d.Day); });
     }},
    {"quorvik_day_sessions", MetricType::kGauge,
     "The latest archived day's sessions, incoming (in: @IncomingSessions) and outgoing "
     "(out: @OutgoingSessions).",
     [](const StationMetrics& m) -> Samples {
       // OfDay makes one sample and this metric needs two, so the check for a day is repeated
       // here. The lambda spells out its return type because an empty brace list gives the
       // compiler nothing to deduce one from.
       if (!m.Archive.Latest) return {};
       return ByDirection(m.Archive.Latest->Incoming, m.Archive.Latest->Outgoing);
     }},
    {"quorvik_day_aborted_sessions", MetricType::kGauge,
     "The latest archived day's sessions that connected and were then cut off "
     "(@AbortedSessions).",
     [](const StationMetrics& m) { return OfDay(m, [](const Day& d) { return d.Aborted; }); }},
    {"quorvik_day_failed_sessions", MetricType::kGauge,
     "The latest archived day's sessions marked failed, the calls that never connected "
     "among them.",
     [](const StationMetrics& m) {
       return OfDay(m, [](const Day& d) { return d.SessionsFailed; });
     }},
    {"quorvik_day_received_bytes", MetricType::kGauge,
     "The bytes the latest archived day's sessions received (@TotalBytesReceived).",
     [](const StationMetrics& m) {
       return OfDay(m, [](const Day& d) { return d.BytesReceived; });
     }},
    {"quorvik_day_sent_bytes", MetricType::kGauge,
     "The bytes the latest archived day's sessions sent (@TotalBytesSent).",
     [](const StationMetrics& m) { return OfDay(m, [](const Day& d) { return d.BytesSent; }); }},
    {"quorvik_day_stations", MetricType::kGauge,
     "The distinct addresses of the latest archived day's sessions, the calls that never "
     "connected counted as one (@TotalNodes).",
     [](const StationMetrics& m) { return OfDay(m, [](const Day& d) { return d.Stations; }); }},
    {"quorvik_day_stations_reached", MetricType::kGauge,
     "The distinct addresses of the latest archived day's sessions that connected.",
     [](const StationMetrics& m) {
       return OfDay(m, [](const Day& d) { return d.StationsReached; });
     }},
    // The analyse part's figures, as the daily run wrote them; a percentage
    // becomes a ratio and kilobytes (of 1000) bytes, the monitoring's units.
    {"quorvik_day_line_load_ratio", MetricType::kGauge,
     "The latest archived day's minutes in sessions as a share of its working minutes "
     "(@AbsoluteStationLoad / 100).",
     [](const StationMetrics& m) {
       // A load of 49.34 percent becomes 0.4934.
       return OfDay(m, [](const Day& d) { return d.AbsoluteStationLoad / 100; });
     }},
    {"quorvik_day_failed_calls_ratio", MetricType::kGauge,
     "The latest archived day's calls without connection as a share of those calls and the "
     "sessions (@FailedSessionsPercent / 100).",
     [](const StationMetrics& m) {
       return OfDay(m, [](const Day& d) { return d.FailedSessionsPercent / 100; });
     }},
    {"quorvik_day_max_bytes", MetricType::kGauge,
     "The bytes the working time could have carried at the latest archived day's rate, less "
     "the share lost to failed calls (@MaxKBytes x 1000).",
     [](const StationMetrics& m) {
       // The product may carry a tiny binary error; the fifteen digits of AppendValue round it
       // away, so 4933.97 is written as 4933970.
       return OfDay(m, [](const Day& d) { return d.MaxKBytes * 1000; });
     }},
    {"quorvik_day_max_sessions", MetricType::kGauge,
     "The sessions the working time could hold at the latest archived day's mean session "
     "length (@MaxSessions).",
     [](const StationMetrics& m) { return OfDay(m, [](const Day& d) { return d.MaxSessions; }); }},
    {"quorvik_day_max_nodes", MetricType::kGauge,
     "The stations that many sessions would serve at the latest archived day's sessions per "
     "station (@MaxNodes).",
     [](const StationMetrics& m) { return OfDay(m, [](const Day& d) { return d.MaxNodes; }); }},
    {"quorvik_day_outbound_bytes", MetricType::kGauge,
     "The size of the outbound folder at the latest archived day's run (@OutboundSize).",
     [](const StationMetrics& m) { return OfDay(m, [](const Day& d) { return d.OutboundSize; }); }},
    // The sums of the archive's whole blocks.
    {"quorvik_archive_day_blocks_total", MetricType::kCounter,
     "The day blocks of the archive that read whole: the working days archived.",
     [](const StationMetrics& m) { return One(m.Archive.Days); }},
    {"quorvik_archive_first_day_timestamp_seconds", MetricType::kGauge,
     "The archive's first day: its date as the Unix time of its 00:00 UTC.",
     [](const StationMetrics& m) -> Samples {
       // First has a meaning only once a day was added, which Latest tells. Without the check an
       // empty archive would export a date that no day has set.
       if (!m.Archive.Latest) return {};
       return One(DaySeconds(m.Archive.First));
     }},
    {"quorvik_archive_sessions_total", MetricType::kCounter,
     "The archived sessions, incoming (in) and outgoing (out).",
     [](const StationMetrics& m) { return ByDirection(m.Archive.Incoming, m.Archive.Outgoing); }},
    {"quorvik_archive_aborted_sessions_total", MetricType::kCounter,
     "The archived sessions that connected and were then cut off.",
     [](const StationMetrics& m) { return One(m.Archive.Aborted); }},
    {"quorvik_archive_failed_sessions_total", MetricType::kCounter,
     "The archived sessions marked failed, the calls that never connected among them.",
     [](const StationMetrics& m) { return One(m.Archive.SessionsFailed); }},
    {"quorvik_archive_received_bytes_total", MetricType::kCounter,
     "The bytes the archived sessions received, each day's as its report counts them.",
     [](const StationMetrics& m) { return One(m.Archive.BytesReceived); }},
    {"quorvik_archive_sent_bytes_total", MetricType::kCounter,
     "The bytes the archived sessions sent, each day's as its report counts them.",
     [](const StationMetrics& m) { return One(m.Archive.BytesSent); }},
    {"quorvik_archive_left_out", MetricType::kGauge,
     "The stretches of the archive that do not read (a block cut short, a line that is not "
     "what stands there), left out of these figures and named on standard error.",
     [](const StationMetrics& m) { return One(m.Archive.LeftOut); }},
};

// A # HELP text: a backslash and a line end are escaped.
void AppendHelp(std::string& out, std::string_view text) {
  // A raw line end would cut the # HELP line in two and leave its rest to be read as a sample.
  // Quotes need no escape here, since the help text does not stand between quotes.
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out.push_back(c);
    }
  }
}

// A label's value between its quotes: a backslash, a quote and a line end
// are escaped; every other UTF-8 byte stands as it is.
void AppendLabelValue(std::string& out, std::string_view utf8) {
  // Going byte by byte cannot split a character: in UTF-8 the bytes of a non-ASCII character are
  // all 0x80 or above and never equal a backslash, a quote or a line end.
  for (const char c : utf8) {
    if (c == '\\' || c == '"') {
      out.push_back('\\');
      out.push_back(c);
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out.push_back(c);
    }
  }
}

// Appends a sample's number. Whole numbers are printed as integers and do not pass through a
// double, so large byte sums keep their last digits; real ones get at most fifteen significant
// digits.
void AppendValue(std::string& out, const std::variant<int64_t, double>& value) {
  if (const int64_t* whole = std::get_if<int64_t>(&value)) {
    out += IntToText(*whole);
    return;
  }
  const double real = std::get<double>(value);
  // The format spells these NaN, +Inf and -Inf, while to_chars would write nan and inf, so they
  // are handled before it.
  if (std::isnan(real)) {
    out += "NaN";
  } else if (std::isinf(real)) {
    out += real > 0 ? "+Inf" : "-Inf";
  } else {
    // Fifteen digits: the archive's two decimals divided by 100 read as
    // written (0.4934, not 0.49340000000000006).
    char text[32];
    // The longest text of this form has 22 characters (sign, fifteen digits, point, e-308), so 32
    // are enough. to_chars ignores the locale, which keeps the decimal point a dot, and writes no
    // closing zero, hence the end taken from result.ptr.
    const auto result =
        std::to_chars(text, text + sizeof text, real, std::chars_format::general, 15);
    out.append(text, result.ptr);
  }
}

}  // namespace

// The span views a constant with static storage, so it and the names in it stay valid for the
// whole run.
std::span<const Metric> Metrics() { return kMetrics; }

std::string RenderMetrics(const StationMetrics& metrics) {
  // The address goes into every sample, so it is converted and escaped once, ahead of the loop.
  std::string station;
  AppendLabelValue(station, Cp866ToUtf8(metrics.Address));
  std::string out;
  for (const Metric& metric : kMetrics) {
    const Samples samples = metric.Samples(metrics);
    // This has to come before the # HELP line, or a metric without samples would leave its two
    // header lines behind.
    if (samples.empty()) continue;
    out += "# HELP ";
    out += metric.Name;
    out += ' ';
    AppendHelp(out, metric.Help);
    out += "\n# TYPE ";
    out += metric.Name;
    out += metric.Type == MetricType::kCounter ? " counter\n" : " gauge\n";
    for (const MetricSample& sample : samples) {
      out += metric.Name;
      // The station label always comes first, so each further label can simply begin with a comma:
      // quorvik_day_sessions{station="2:5020/9999",direction="in"} 2.
      out += "{station=\"" + station + '"';
      for (const MetricLabel& label : sample.Labels) {
        out += ',';
        out += label.Name;
        out += "=\"";
        AppendLabelValue(out, label.Value);
        out += '"';
      }
      out += "} ";
      AppendValue(out, sample.Value);
      out += '\n';
    }
  }
  return out;
}

}  // namespace qv
