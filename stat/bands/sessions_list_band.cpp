/*
 * Writes the section's lines once for each session of the day, in the order the day holds them.
 * The section is collected first, and each column in it is then answered from the current session
 * or, for names not known here, from the nodelist through SystemColumn. Most values pass through
 * FormatColumn for width and alignment, while the two-way choices go out as the template wrote
 * them. The console is needed for the rate column, which reports sums too large for 32 bits.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/text.h"
#include "platform/text_reader.h"
#include "stat/bands/band_section.h"
#include "stat/bands/bands.h"
#include "stat/bands/system_columns.h"

namespace qv {

namespace {

// The average rate of a session in bytes per second.
std::string SessionCps(Console& console, const SessionRecord& session) {
  const int32_t received = session.BytesReceived.Count();
  const int32_t sent = session.BytesSent.Count();
  // Added in 64 bits and then narrowed: 2147483647 + 9 becomes -2147483640, and the negative
  // result triggers the notice below.
  const auto sum = static_cast<int32_t>(static_cast<int64_t>(received) + sent);
  if (sum < 0) {
    // A sum past the 32-bit range: the operator gets to see the counts.
    console.EndLine();
    console.Write(IntToText(received) + "-" + IntToText(sent));
    console.LineEnd();
  }
  // Guards the division; it comes after the notice, so an oversized sum is shown even for a
  // session of 0 seconds.
  if (session.DurationSeconds == 0) return "0";
  // Halves go to the even number: 5 bytes in 2 seconds give 2, 7 bytes give 4.
  return IntToText(RoundEven(static_cast<double>(sum) / session.DurationSeconds));
}

std::optional<std::string> SessionColumn(Console& console, std::string_view divider,
                                         const Nodelist* book, const SessionRecord& session,
                                         const CludgeCall& call) {
  const std::string& name = call.Name;
  std::string value;
  if (name == "@Time") {
    value = session.StartTime;
  } else if (name == "@Address") {
    value = session.Address.Text();
  } else if (name == "@Speed") {
    value = session.Speed;
  } else if (name == "@CPS") {
    value = SessionCps(console, session);
  } else if (name == "@BytesReceived") {
    // Takes the count's text, so an unknown count shows as "?", while the sums use its number.
    value = GroupDigits(session.BytesReceived.Text(), divider);
  } else if (name == "@BytesSent") {
    value = GroupDigits(session.BytesSent.Text(), divider);
  } else if (name == "@Traffic") {
    const int64_t sum =
        static_cast<int64_t>(session.BytesReceived.Count()) + session.BytesSent.Count();
    // Narrowed like the sum of the rate, but without a notice on the console.
    value = GroupDigits(IntToText(static_cast<int32_t>(sum)), divider);
  } else if (name == "@Duration") {
    value = session.Duration;
  } else if (name == "@Status") {
    return session.Outgoing == 0 ? call.Args[0] : call.Args[1];
  } else if (name == "@Broken") {
    return session.Failed == 1 ? call.Args[0] : call.Args[1];
  } else {
    return SystemColumn(book, session.Address, call);
  }
  return FormatColumn(value, call);
}

}  // namespace

void SessionsListDetailBand(TextReader& template_file, const DayLog& day,
                            std::string_view digits_divider, Console& console, ReportSink& report,
                            const Nodelist* book) {
  const BandSection section = CollectBandSection(template_file, kSessionsListEnd);
  const auto& sessions = day.Sessions;
  // A negative count gives no sessions, and the stored sessions are the upper limit.
  const size_t count = std::min<size_t>(std::max(day.Count(), 0), sessions.size());
  for (size_t i = 0; i < count; ++i) {
    const SessionRecord& session = sessions[i];
    WriteBandLines(report, section, [&](const CludgeCall& call) {
      return SessionColumn(console, digits_divider, book, session, call);
    });
  }
}

}  // namespace qv
