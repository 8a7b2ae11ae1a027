// The station's figures for a monitoring system: the latest archived day's
// and the archive's totals in the Prometheus text exposition format
// (version 0.0.4, as node_exporter's textfile collector reads it), UTF-8,
// every sample labelled with the station's address. The day's figures are
// gauges, the archive's sums counters. One table lists the metrics; the
// writer and docs/export.md both follow it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "stat/archive/archive_totals.h"

namespace qv {

// The station as the metrics name it, and what its archive holds.
struct StationMetrics {
  std::string Address;  // code page 866, as the settings give them
  std::string Name;
  std::string Sysop;
  ArchiveTotals Archive;  // ReadArchiveTotals
};

enum class MetricType { kCounter, kGauge };

struct MetricLabel {
  std::string_view Name;
  std::string Value;  // UTF-8, not escaped yet
};

struct MetricSample {
  std::vector<MetricLabel> Labels;  // besides the station's, which every sample has
  std::variant<int64_t, double> Value;
};

struct Metric {
  std::string_view Name;  // a counter's ends in _total
  MetricType Type;
  std::string_view Help;
  // Its samples; none where the archive has nothing to show (no day yet),
  // and then the metric is left out.
  std::vector<MetricSample> (*Samples)(const StationMetrics&);
};

// The metrics in the order they are written.
std::span<const Metric> Metrics();

// The exposition of `metrics`: for each metric with samples its # HELP and
// # TYPE lines and its samples, LF line ends.
std::string RenderMetrics(const StationMetrics& metrics);

}  // namespace qv
