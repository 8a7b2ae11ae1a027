// Writes a large mailer log for the benchmark, seeded and reproducible.
//
// The log holds, day after day, what a busy station's mailer writes: incoming
// calls on modems and over TCP/IP, outgoing calls with their dialling lines
// and the BUSY / NO CARRIER / No Answer outcomes, EMSI handshakes with the
// remote's address and sysop (some of them Cyrillic, in code page 866), file
// transfers, failed handshakes, cancelled and empty sessions and the mailer's
// other lines. Lines end in CR LF; the date and time fill columns 1-14, the
// message starts in column 16.
//
// The days run backwards from --last-day until the file holds --size bytes,
// so the log always ends on the last day and the calendar (month ends, 29
// February of leap years) is the real one. Every day draws from its own
// random stream, seeded by the seed and the date, so a log of one size is the
// tail of a longer one of the same seed. The oldest day is cut at a line
// start; the bytes left in front of it become one line of blanks.
//
// A run on the last day looks for the start of its working day: yesterday's
// first line from the working start hour on, or from 20:00 on, and in the
// second case the month is not compared. By default the older days keep
// quiet in the hours that the search would take for yesterday (the evenings
// of days numbered like yesterday, yesterday's and today's dates of earlier
// years), so the search reads the log up to its last two days, as in a log of
// a few weeks. --early-day-match drops that; then the first such evening in
// the log is where the day is found.
//
// With --binkd the log is a binkd station's instead: binkd's own line shape
// and LF line ends, the sessions and calls of many processes interleaved,
// and the same quiet hours of the older days (binkd's lines carry the day,
// the month by name and the hour where the day search reads them).
//
// With --qico the log is a qico station's: its line shape with a two-digit
// year and LF line ends, the calls of many processes interleaved, binkp
// sessions over TCP and EMSI calls on the modem lines, and the same quiet
// hours of the older days (qico's day search reads the day, the month by
// name and the hour, not the year).
//
// With --binlog the log is a binary session log of binkd's layout instead:
// fixed records of 28 bytes, one a session, each written when its session
// ends (so a long session's record follows shorter ones that began after
// it), the start in local time as binkd keeps it. The records carry the
// year, so the older days need no quiet hours; the size is rounded down to
// whole records, and the oldest day loses its oldest records. With --argus
// as well the records are Argus's: every record has the remote's address,
// the status bits are Argus's, and the start is UTC (the generator's days
// taken as days of UTC).
//
// Built by bench/build_gen_log; plain POSIX, as it is a tool beside the
// product, not part of it.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr char kBox = '\xfe';  // the mailer's box mark, byte 254 of code page 866

// Exits with status 2 through std::exit, so the destructors of main's locals do not run. Because
// it never returns, ParseSize and TailWriter::Fail can end in a call to it without a return.
[[noreturn]] void Die(const std::string& message) {
  std::fprintf(stderr, "gen_log: %s\n", message.c_str());
  std::exit(2);
}

// The bench's own texts are written in UTF-8; the log holds code page 866.
std::string Cp866(std::string_view utf8) {
  // Each turn of the loop decodes one character and writes one byte, so the result is as long as
  // the text has characters. A stray continuation byte, or a lead byte too close to the end to
  // have its followers, is taken alone and becomes '?', as does any character without a mapping
  // below.
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    uint32_t cp = c;
    size_t len = 1;
    if (c >= 0xF0 && i + 3 < utf8.size()) {
      cp = ((c & 0x07u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) | ((utf8[i + 2] & 0x3Fu) << 6) |
           (utf8[i + 3] & 0x3Fu);
      len = 4;
    } else if (c >= 0xE0 && i + 2 < utf8.size()) {
      cp = ((c & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
      len = 3;
    } else if (c >= 0xC0 && i + 1 < utf8.size()) {
      cp = ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
      len = 2;
    }
    i += len;
    unsigned char b = '?';
    if (cp < 0x80) {
      b = static_cast<unsigned char>(cp);
    } else if (cp >= 0x410 && cp <= 0x43F) {
      b = static_cast<unsigned char>(0x80 + (cp - 0x410));
    } else if (cp >= 0x440 && cp <= 0x44F) {
      b = static_cast<unsigned char>(0xE0 + (cp - 0x440));
    } else if (cp == 0x401) {
      b = 0xF0;
    } else if (cp == 0x451) {
      b = 0xF1;
    } else if (cp == 0x25A0) {
      b = 0xFE;
    }
    out.push_back(static_cast<char>(b));
  }
  return out;
}

// Days since 1970-01-01 of a civil date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March, so that a leap day falls at its end and the month formula
  // needs no leap case. For 1970-01-01 this gives y = 1969, era 4, yoe 369, doy 306 and doe
  // 135080; 4 * 146097 + 135080 is 719468, and taking that off leaves day 0. A day past the end of
  // its month runs on into the next one, which ParseDay makes use of.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Date {
  int64_t year;
  int month;
  int day;
};

// The inverse of DaysFromCivil, also for days before 1970. Day 0 becomes 719468, which is era 4
// with doe 135080; that gives yoe 369, doy 306 and mp 10, so 1 January, and the year goes up by
// one because January and February belong to the March year before.
Date CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2), m, d};
}

// Steps the caller's x forward and returns a mixed copy of it, so repeated calls on the same
// variable give a sequence. The arithmetic relies on unsigned wrap-around.
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// xoshiro256**: its output is fixed by its definition, so a seed gives the
// same log on every machine and compiler (the standard distributions do not).
class Random {
 public:
  explicit Random(uint64_t seed) {
    // The seed is a copy, moved on by each SplitMix call, so the four words come from four
    // different inputs. The mixing is one-to-one, so they differ from each other and cannot all be
    // zero, a state that this generator would never leave.
    for (auto& w : s_) w = SplitMix(seed);
  }
  uint64_t Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
  }
  // The top 53 bits fill a double exactly, so the value lies in [0, 1) and Below(n) gives 0 to n -
  // 1. Unit, Below, Chance and Pick each use up one Next, so adding, dropping or moving any such
  // call changes everything drawn later from the same stream.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  int Below(int n) { return static_cast<int>(Unit() * n); }
  bool Chance(double p) { return Unit() < p; }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    // The list must not be empty: Below(0) gives 0, and there would be no element 0 to return.
    return v[static_cast<size_t>(Below(static_cast<int>(v.size())))];
  }

 private:
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t s_[4];
};

// Keeps the streams apart by kind: 1 is the node pool of DayWriter, 2 its days, 3 the node pool of
// BinkdDayWriter and 4 its days. A new stream needs a number of its own, or it would repeat the
// draws of another. The pools pass day 0, so they depend on the seed alone.
uint64_t StreamSeed(uint64_t kind, uint64_t seed, int64_t day) {
  uint64_t x = kind * 0x100000001B3ull ^ seed;
  // Called only for its step on x; the result is dropped. Days before 1970 are negative and wrap
  // in the cast below, which is well defined and still gives each day its own value.
  SplitMix(x);
  x ^= static_cast<uint64_t>(day) * 0xD6E8FEB86659FD93ull;
  return SplitMix(x);
}

const char* const kMonthAbbr[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

const std::vector<std::string> kModemSpeeds = {
    "2400/ARQ",      "9600/ARQ/V32",  "14400/ARQ/V32",
    "19200/ARQ/V34", "21600/ARQ/V34", "26400/ARQ/V34",
    "28800/ARQ/V34", "31200/ARQ/V34", "33600/ARQ/V34/LAPM/V42BIS",
    "115200/ARQ"};
// Leaves out the first three entries, so it starts at 19200. It copies from kModemSpeeds at
// start-up and must stay below it, since globals of one file are set up in the order they are
// written.
const std::vector<std::string> kFastSpeeds(kModemSpeeds.begin() + 3, kModemSpeeds.end());
const char* const kBundleDays[] = {"su", "mo", "tu", "we", "th", "fr", "sa"};
const std::vector<std::string> kNamedFiles = {"nodediff.a51", "fidonews.zip", "cbfile.pgp",
                                              "error.txt",    "files.lst",    "allfiles.rar",
                                              "pntlist.zip"};

// A node is reached either by modem or over TCP/IP. The first kind has phone and speed set and ip
// empty, the second has only ip; DayWriter sorts the nodes by the empty ip, and Session picks the
// line rate by it.
struct Node {
  std::string address;        // as the mailer writes it
  std::string point_address;  // with the point always written
  std::string name;
  std::string header;  // the address line's tail and the EMSI lines, '\1' standing for "date time "
  std::string phone;
  std::string ip;
  std::string speed;  // the modem's best connect
  bool unlisted = false;
};

// Builds the 160 stations that the mailer log is about, once per run and from the seed alone, so
// that a station keeps its name, sysop and number on whatever day it turns up.
std::vector<Node> NodePool(uint64_t seed) {
  const std::vector<std::string> first_en = {"John", "Alex",  "Peter",  "Michael", "George",
                                             "Mark", "Kevin", "Robert", "Tom",     "Frank"};
  const std::vector<std::string> last_en = {"Smith", "Brown",  "Green", "Stone",  "Walker",
                                            "Hill",  "Carter", "Baker", "Fisher", "Wood"};
  const std::vector<std::string> first_ru = {"Павел",  "Сергей",  "Алексей", "Дмитрий",
                                             "Андрей", "Николай", "Юрий",    "Владимир"};
  const std::vector<std::string> first_ru_f = {"Ирина", "Елена", "Ольга", "Татьяна"};
  const std::vector<std::string> last_ru = {"Орлов",   "Волков",  "Кузнецов", "Смирнов",
                                            "Попов",   "Соколов", "Лебедев",  "Морозов",
                                            "Новиков", "Федоров", "Жуков",    "Зайцев"};
  const std::vector<std::string> system_en = {
      "Northern Node", "Kiev Point Hub", "The Quiet BBS", "Old Bridge", "Station Fifty-Two",
      "Night Owl",     "Blue Harbour",   "Second Floor",  "Radio Club", "Lighthouse"};
  const std::vector<std::string> system_ru = {"Северный узел", "Южная станция", "Точка у реки",
                                              "Старый мост",   "Ночной филин",  "Тихая гавань",
                                              "Радиоклуб",     "Маяк"};
  const std::vector<std::string> place = {
      "Moscow, Russia", "Москва, Россия",      "Санкт-Петербург, Россия",
      "Kiev, Ukraine",  "Новосибирск, Россия", "Minsk, Belarus",
      "Tula, Russia",   "Екатеринбург, Россия"};
  // Repeated entries act as weights: net 5020 stands three times among ten and so gets about three
  // nodes in ten.
  const std::vector<int> nets = {5020, 5020, 5020, 5030, 5000, 463, 450, 5010, 5054, 4641};
  const std::vector<std::string> modem_mailers = {"T-Mail/2608/DOS", "T-Mail/2603/DOS",
                                                  "T-Mail/2612/OS2"};
  const std::vector<std::string> modem_flags = {"MO,V34", "XA,V34,CM", "XA,V32B,V42B",
                                                "MO,V34,V42B"};
  const std::vector<std::string> tcp_flags = {"CM,IFC,IBN", "CM,IFC"};

  Random rng(StreamSeed(1, seed, 0));
  std::vector<Node> nodes;
  while (nodes.size() < 160) {
    const int net = rng.Pick(nets);
    const int number = 1 + rng.Below(1999);
    const int point = rng.Chance(0.8) ? 0 : 1 + rng.Below(29);
    Node n;
    n.address = "2:" + std::to_string(net) + "/" + std::to_string(number);
    if (point) n.address += "." + std::to_string(point);
    bool seen = false;
    // Addresses have to be unique, points included; a repeat is dropped and the loop draws again
    // until 160 are found. The same node number with another point counts as another station.
    for (const auto& o : nodes) seen = seen || o.address == n.address;
    if (seen) continue;
    n.point_address =
        "2:" + std::to_string(net) + "/" + std::to_string(number) + "." + std::to_string(point);
    std::string sysop;
    if (rng.Chance(0.45)) {
      if (rng.Chance(0.3)) {
        // The ending is added while the text is still UTF-8, and Cp866 then converts the whole
        // name. It works because the surnames in last_ru all take a plain "а" for the feminine
        // form; a surname of another pattern would need its own handling.
        sysop = Cp866(rng.Pick(first_ru_f) + " " + rng.Pick(last_ru) + "а");
      } else {
        sysop = Cp866(rng.Pick(first_ru) + " " + rng.Pick(last_ru));
      }
    } else {
      sysop = rng.Pick(first_en) + " " + rng.Pick(last_en);
    }
    n.name = rng.Chance(0.35) ? Cp866(rng.Pick(system_ru)) : rng.Pick(system_en);
    const bool tcp = rng.Chance(0.4);
    if (tcp) {
      n.ip = "10." + std::to_string(rng.Below(256)) + "." + std::to_string(rng.Below(256)) + "." +
             std::to_string(1 + rng.Below(254));
    } else {
      char phone[32];
      std::snprintf(phone, sizeof phone, "7-095-%d-%04d", 100 + rng.Below(900), rng.Below(10000));
      n.phone = phone;
      n.speed = rng.Pick(kFastSpeeds);
    }
    // Points are mostly unlisted: 0.7 + 0.3 * 0.05 makes 71.5 percent of them, against 5 percent
    // of the other nodes. The second draw is made only when the first part is false.
    n.unlisted = (point != 0 && rng.Chance(0.7)) || rng.Chance(0.05);
    const bool domain = rng.Chance(0.15);
    // One arm is a temporary, so the whole expression is one, and a picked name is copied into it.
    // The reference keeps it alive to the end of the loop body.
    const std::string& mailer =
        tcp ? std::string("T-Mail/2608.NT/TCP/IP/") : rng.Pick(modem_mailers);
    const std::string& flags = tcp ? rng.Pick(tcp_flags) : rng.Pick(modem_flags);
    const std::string where = Cp866(rng.Pick(place));
    // Everything from the address line to the System line, except the remote's
    // clock, is the same in every session of the node.
    n.header = n.address + (domain ? "@fidonet" : "") + ", using " + mailer + "\r\n";
    n.header += std::string("\1Remote date/time is \2\r\n");
    n.header += "\1Flags: " + flags + "\r\n";
    n.header += "\1SysOp: " + sysop + ", \"-Unpublished-\"\r\n";
    n.header += "\1System: " + n.name + ", " + where + "\r\n";
    nodes.push_back(std::move(n));
  }
  return nodes;
}

// February counts 28 days in the day search, whatever the year.
int SearchPrevDay(int day, int month) {
  // Only the first of a month needs the table, which gives the length of the month before. On 1
  // March of a leap year the result is 28 although the calendar's yesterday is the 29th, and
  // QuietFrom has to silence the day that the search picks.
  if (day > 1) return day - 1;
  switch (month) {
    case 1:
    case 2:
    case 4:
    case 6:
    case 8:
    case 9:
    case 11:
      return 31;
    case 3:
      return 28;
    default:
      return 30;
  }
}

struct Options {
  std::string output;
  uint64_t size = 100ull << 20;
  uint64_t seed = 1;
  int64_t last_day = DaysFromCivil(2026, 12, 22);
  int work_start_hour = 8;
  bool early_day_match = false;
  int sessions_per_day = 90;
  std::string incoming = "Incoming call";
  std::string outgoing = "Outgoing call";
  std::string cancelled = "Session cancelled";
  bool binkd = false;
  bool binlog = false;
  bool argus = false;  // the binary session log as Argus writes it
  bool qico = false;
};

// The second from which `day` keeps quiet so that none of its lines is taken
// for the start of the last day's working day.
int QuietFrom(int64_t day, const Options& o) {
  if (o.early_day_match || day >= o.last_day - 1) return 86400;
  const Date d = CivilFromDays(day);
  const Date last = CivilFromDays(o.last_day);
  if (d.day == last.day && d.month == last.month) return 0;
  if (d.day == SearchPrevDay(last.day, last.month)) {
    // With the last day 22 December and the work start at 8, 21 November is quiet from 20:00
    // (72000), and 21 December of an earlier year from 8:00 (28800). A start hour above 20 counts
    // as 20 here, and a negative one as 0, which empties the day.
    const int hour = d.month == last.month ? std::min(20, o.work_start_hour) : 20;
    return std::max(0, hour) * 3600;
  }
  return 86400;
}

class Text {
 public:
  std::string s;
  void Add(std::string_view v) { s.append(v); }
  void Add(char c) { s.push_back(c); }
  // Digits are made from the last to the first, backwards from the buffer's end. The largest
  // 64-bit value has 20 digits, so 24 bytes are enough, and the do loop makes zero come out as
  // "0".
  void Num(uint64_t v) {
    char buf[24];
    char* p = buf + sizeof buf;
    do {
      *--p = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
    s.append(p, static_cast<size_t>(buf + sizeof buf - p));
  }
  // Writes the last two digits only, so 7 gives "07" and 105 gives "05".
  void Two(int v) {
    s.push_back(static_cast<char>('0' + v / 10 % 10));
    s.push_back(static_cast<char>('0' + v % 10));
  }
  // Writes exactly `digits` digits, the highest first and with leading zeros; higher bits of v are
  // dropped. This keeps the generated file names at a fixed length.
  void Hex(uint32_t v, int digits) {
    static const char* const hex = "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i) s.push_back(hex[(v >> (4 * i)) & 15]);
  }
  // Takes seconds since midnight. An event under way can run past 24:00 and be written so for a
  // moment, but Day throws such an event away before the text leaves it.
  void Clock(int t) {
    Two(t / 3600);
    s.push_back(':');
    Two(t / 60 % 60);
    s.push_back(':');
    Two(t % 60);
  }
  // Unlike Clock it does not pad the hours: 3725 gives "1:02:05" here and "01:02:05" there.
  void Duration(int t) {
    Num(static_cast<uint64_t>(t / 3600));
    s.push_back(':');
    Two(t / 60 % 60);
    s.push_back(':');
    Two(t % 60);
  }
  // Rounds down: 1023 gives "1023  bytes", with two blanks, and both 1024 and 2047 give "1k
  // bytes".
  void KBytes(uint64_t n) {
    if (n < 1024) {
      Num(n);
      Add("  bytes");
    } else {
      Num(n / 1024);
      Add("k bytes");
    }
  }
  void End() { s.append("\r\n"); }
};

// Makes the mailer log one day at a time. Day picks the events and hands each to Session, Call or
// Other, which append their lines to text_ and return the time of the last one; the next event
// starts after that, so events do not overlap here. Options is kept by reference and must outlive
// the writer.
class DayWriter {
 public:
  explicit DayWriter(const Options& o)
      : o_(o),
        incoming_(std::string(1, kBox) + " " + Cp866(o.incoming) + ": CONNECT "),
        outgoing_(std::string(1, kBox) + " " + Cp866(o.outgoing) + ": CONNECT "),
        cancelled_(Cp866(o.cancelled)) {
    // Each node is moved into one of two lists, so that a call draws from modem_ and can rely on a
    // phone and a speed, and a TCP/IP session draws from tcp_ and can rely on an ip.
    for (auto& n : NodePool(o.seed)) (n.ip.empty() ? modem_ : tcp_).push_back(std::move(n));
  }

  // Appends the day's lines to `out`, all earlier than `limit`. The limit does not influence any
  // draw before it is reached, so a shortened day is the beginning of the same day written in
  // full.
  void Day(int64_t day, int limit, std::string& out) {
    if (limit <= 0) return;
    Random rng(StreamSeed(2, o_.seed, day));
    const Date d = CivilFromDays(day);
    pre_.clear();
    // Six characters, such as "22/12 ". With eight for the clock and one blank from Line, the
    // message begins in column 16.
    pre_.push_back(static_cast<char>('0' + d.day / 10));
    pre_.push_back(static_cast<char>('0' + d.day % 10));
    pre_.push_back('/');
    pre_.push_back(static_cast<char>('0' + d.month / 10));
    pre_.push_back(static_cast<char>('0' + d.month % 10));
    pre_.push_back(' ');
    // The form in which the remote's date is shown, such as "5 Dec 26 ": the day is not padded and
    // the year has two digits. Session puts the hour and minute behind it.
    remote_date_ = std::to_string(d.day) + " " + kMonthAbbr[d.month - 1] + " ";
    remote_date_.push_back(static_cast<char>('0' + (d.year % 100) / 10));
    remote_date_.push_back(static_cast<char>('0' + d.year % 10));
    remote_date_.push_back(' ');

    Text& x = text_;
    x.s.clear();
    // With the default of 90 this gives between 85 and 158 events; at 121.5 the gap is 86400 /
    // 122.5, about 705 seconds. Fewer really fit, since the pauses are counted from the end of one
    // event to the start of the next and the events take time themselves.
    const double events = o_.sessions_per_day * (0.7 + 0.6 * rng.Unit()) * 1.35;
    const double gap = 86400.0 / (events + 1);
    int t = static_cast<int>(rng.Unit() * gap);
    while (t < limit) {
      const size_t mark = x.s.size();
      // One draw chooses the event: 52 percent incoming sessions, 36 percent outgoing calls, 4
      // percent incoming connects whose handshake fails and 8 percent other lines.
      const double r = rng.Unit();
      if (r < 0.52) {
        if (rng.Chance(0.45)) {
          const Node& n = rng.Pick(tcp_);
          t = Session(rng, t, incoming_, "TCP/IP/" + n.ip + "/IFC", n);
        } else {
          t = Session(rng, t, incoming_, rng.Pick(kModemSpeeds), rng.Pick(modem_));
        }
      } else if (r < 0.88) {
        t = Call(rng, t);
      } else if (r < 0.92) {
        Line(t);
        x.Add(incoming_);
        x.Add(rng.Pick(kModemSpeeds));
        x.End();
        t += 10 + rng.Below(4);
        Line(t);
        x.Add("Handshake failure.");
        x.End();
      } else {
        t = Other(rng, t);
      }
      // An event that reaches the limit is taken out whole, not cut, so no session is left half
      // written and no line falls into the quiet hours or past midnight. Nothing later could fit,
      // so the day ends here.
      if (t >= limit) {
        x.s.resize(mark);
        break;
      }
      // The pause is uniform between 1 second and about twice the gap, so it averages about one
      // gap, and the leading 1 keeps events from starting in the second where the last one ended.
      t += 1 + static_cast<int>(rng.Unit() * 2 * gap);
    }
    out.append(x.s);
  }

 private:
  void Line(int t) {
    text_.Add(pre_);
    text_.Clock(t);
    text_.Add(' ');
  }

  // Writes the dialling line and then how it went: 25 percent busy, 13 percent no carrier and 7
  // percent no answer. The other 55 percent connect; 3 percent of these fail the handshake and the
  // rest go on as a full Session with the node's own best speed.
  int Call(Random& rng, int t) {
    Text& x = text_;
    const Node& n = rng.Pick(modem_);
    Line(t);
    x.Add(kBox);
    x.Add(" Calling ");
    x.Add(n.address);
    x.Add(" (");
    x.Add(n.name);
    x.Add("), phone ");
    x.Add(n.phone);
    x.End();
    const double r = rng.Unit();
    int lost = 0;
    const char* outcome = nullptr;
    if (r < 0.25) {
      lost = 20 + rng.Below(25);
      outcome = "BUSY: ";
    } else if (r < 0.38) {
      lost = 30 + rng.Below(31);
      outcome = "NO CARRIER: ";
    } else if (r < 0.45) {
      lost = 45 + rng.Below(16);
      outcome = "No Answer: ";
    }
    // A null outcome means that the call connected. Otherwise the seconds lost both move the clock
    // and are printed, so the number in the line agrees with the distance between the two times.
    if (outcome) {
      t += lost;
      Line(t);
      x.Add(outcome);
      x.Num(static_cast<uint64_t>(lost));
      x.Add(" sec");
      x.End();
      return t;
    }
    t += 25 + rng.Below(20);
    if (rng.Chance(0.03)) {
      Line(t);
      x.Add(outgoing_);
      x.Add(n.speed);
      x.End();
      t += 10 + rng.Below(4);
      Line(t);
      x.Add("Handshake failure.");
      x.End();
      return t;
    }
    return Session(rng, t, outgoing_, n.speed, n);
  }

  struct File {
    std::string name;
    uint64_t size;
  };

  // Writes a session from its connect line to its traffic line and returns the time of the last
  // line written. It draws the complete file lists first, because the traffic forecast has to be
  // written before the transfers. received_ and sent_ are scratch space that each session fills
  // anew.
  int Session(Random& rng, int t, const std::string& marker, const std::string& speed,
              const Node& n) {
    Text& x = text_;
    Line(t);
    x.Add(marker);
    x.Add(speed);
    x.End();
    t += 11 + rng.Below(3);
    // Taken 11 to 13 seconds after the connect line; the closing line adds 12 again, so the
    // printed duration counts from the connect to within a second.
    const int start = t;
    if (n.unlisted) {
      Line(t);
      x.Add("? Unlisted node ");
      x.Add(n.address);
      x.End();
    }
    // Supplies the date and time for the header's first line, which has no '\1' of its own. All
    // header lines share the same second.
    Line(t);
    for (const char c : n.header) {
      if (c == '\1') {
        Line(t);
      } else if (c == '\2') {
        x.Add(remote_date_);
        x.Num(static_cast<uint64_t>(t / 3600));
        x.Add(':');
        x.Two(t / 60 % 60);
      } else {
        x.Add(c);
      }
    }
    t += 1 + rng.Below(2);
    const double pr = rng.Unit();
    const char* protocol = pr < 0.8 ? "Hydra" : pr < 0.95 ? "ZModem" : "Janus";
    Line(t);
    x.Add("Handshake: EMSI, protocol: ");
    x.Add(protocol);
    x.Add(", chat: not enabled");
    x.End();

    // Bytes per second. For a modem, atoi stops at the slash, so "33600/ARQ/V34/LAPM/V42BIS" gives
    // 33600 and a rate of 3360. A TCP/IP speed text does not start with a number, hence the random
    // 4000 to 43999 for nodes with an ip.
    const int line_cps = n.ip.empty() ? std::atoi(speed.c_str()) / 10 : 4000 + rng.Below(40000);
    received_.clear();
    sent_.clear();
    if (!rng.Chance(0.12)) {  // about one session in eight carries nothing
      // Up to three files come in and up to two go out. Values in a brace list are evaluated from
      // left to right, so the order of these two draws is fixed.
      const int counts[2] = {rng.Below(4), rng.Below(3)};
      for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < counts[side]; ++i) {
          Text name;
          uint64_t size = 0;
          const double r = rng.Unit();
          if (r < 0.55) {
            name.Hex(static_cast<uint32_t>(rng.Next() >> 32), 8);
            name.Add('.');
            name.Add(kBundleDays[rng.Below(7)]);
            name.Num(static_cast<uint64_t>(rng.Below(10)));
            size = 200 + static_cast<uint64_t>(rng.Below(60000));
          } else if (r < 0.85) {
            name.Hex(static_cast<uint32_t>(rng.Below(65536)), 4);
            name.Hex(static_cast<uint32_t>(rng.Below(65536)), 4);
            name.Add(".pkt");
            size = 60 + static_cast<uint64_t>(rng.Below(9000));
          } else if (r < 0.99 || line_cps < 2000) {
            name.Add(rng.Pick(kNamedFiles));
            size = 500 + static_cast<uint64_t>(rng.Below(400000));
          } else {
            name.Add("bigfile.rar");
            size = 2000000 + static_cast<uint64_t>(rng.Below(4000000));
          }
          (side == 0 ? received_ : sent_).push_back({std::move(name.s), size});
        }
      }
    }
    // Half of the sessions that ended up without files send one small packet after all, of 60 to
    // 359 bytes.
    if (received_.empty() && sent_.empty() && rng.Chance(0.5)) {
      Text name;
      name.Hex(static_cast<uint32_t>(rng.Below(65536)), 4);
      name.Add("0000.pkt");
      sent_.push_back({std::move(name.s), 60 + static_cast<uint64_t>(rng.Below(300))});
    }
    uint64_t mail = 0;
    uint64_t files = 0;
    // The forecast covers only what is to be received. Packets count as mail, while everything
    // else, the day bundles included, counts as files.
    for (const auto& f : received_) (f.name.ends_with(".pkt") ? mail : files) += f.size;
    Line(t);
    x.Add("Traffic prognosis: Mail: ");
    x.KBytes(mail);
    x.Add(", Files: ");
    x.KBytes(files);
    x.Add('.');
    x.End();
    if (protocol[0] == 'H') {
      t += 1;
      Line(t);
      x.Add("Hydra link options: XON,TLN,ASC,UUE,NFI,ECP");
      x.End();
    }

    const bool cancelled = rng.Chance(0.025);
    uint64_t got = 0;
    uint64_t gave = 0;
    bool broken = false;
    // Received files go first, then sent ones. In a cancelled session each file has an even chance
    // of being the one that breaks off: half of its time passes, it gets no line and is not
    // counted in the totals, and `broken` stops the other direction as well. If no file breaks,
    // the cancel line simply follows the complete transfers.
    for (int side = 0; side < 2 && !broken; ++side) {
      for (const auto& f : side == 0 ? received_ : sent_) {
        // A file runs at 30 to 95 percent of the line rate. For 50000 bytes on a 3360 line at half
        // speed, cps is 1680 and secs 29; the line then shows 50000 / 29 = 1724 cps and 51
        // percent. Both values are held at 1 or more because they are divided by.
        const int cps = std::max(1, static_cast<int>(line_cps * (0.3 + 0.65 * rng.Unit())));
        const int secs = std::max<int>(1, static_cast<int>(f.size / static_cast<uint64_t>(cps)));
        if (cancelled && rng.Chance(0.5)) {
          t += secs / 2;
          broken = true;
          break;
        }
        t += secs;
        if (rng.Chance(0.03)) {
          Line(t);
          x.Add("? ");
          x.Add(f.name);
          x.Add(" renamed to ");
          // Swaps the last character for 'q', so "1a2b3c4d.mo3" is renamed to "1a2b3c4d.moq". The
          // transfer line below still shows the name as sent.
          x.Add(std::string_view(f.name).substr(0, f.name.size() - 1));
          x.Add('q');
          x.End();
        }
        const uint64_t real_cps = f.size / static_cast<uint64_t>(secs);
        Line(t);
        x.Add(side == 0 ? "HR-16 " : "HS-16 ");
        x.Add(f.name);
        x.Add(' ');
        x.Num(f.size);
        x.Add(" OK: ");
        x.Num(static_cast<uint64_t>(secs / 60));
        x.Add(':');
        x.Two(secs % 60);
        x.Add(", ");
        x.Num(real_cps);
        x.Add(" cps, ");
        x.Num(
            std::min<uint64_t>(99, real_cps * 100 / static_cast<uint64_t>(std::max(1, line_cps))));
        x.Add('%');
        x.End();
        if (side == 0) {
          got += f.size;
          if (f.name.ends_with(".pkt") && rng.Chance(0.3)) {
            Line(t);
            x.Add("! Running ..\\server.bat ");
            x.Add(n.point_address);
            x.End();
            t += 1;
            Line(t);
            x.Add("Returned to T-Mail with errorlevel 0");
            x.End();
          }
        } else {
          gave += f.size;
        }
      }
    }
    if (cancelled) {
      t += 1;
      Line(t);
      x.Add("! ");
      x.Add(cancelled_);
      x.Add(rng.Chance(0.7) ? " by remote" : " by operator");
      x.End();
    }
    if (rng.Chance(0.002)) return t;  // the mailer went down before its traffic line
    t += 1 + rng.Below(3);
    Line(t);
    x.Add(kBox);
    x.Add(' ');
    x.Add(n.address);
    x.Add(", bytes ");
    x.Num(got);
    x.Add('/');
    x.Num(gave);
    x.Add(", time ");
    x.Duration(t - start + 12);
    x.End();
    // When nothing was received the draw is skipped, so the stream goes on one number earlier than
    // in a session that received something.
    if (got && rng.Chance(0.2)) {
      t += 1;
      Line(t);
      x.Add("! Running ..\\PGP\\result.bat");
      x.End();
      Line(t);
      x.Add("Returned to T-Mail with errorlevel ");
      x.Num(static_cast<uint64_t>(rng.Below(2)));
      x.End();
    }
    return t;
  }

  int Other(Random& rng, int t) {
    Text& x = text_;
    const double r = rng.Unit();
    if (r < 0.5) {
      Line(t);
      x.Add("Rescanning All netmail..");
    } else if (r < 0.75) {
      Line(t);
      x.Add("! Running ..\\tosser.bat");
      x.End();
      t += 2 + rng.Below(20);
      Line(t);
      x.Add("Returned to T-Mail with errorlevel 0");
    } else if (r < 0.9) {
      Line(t);
      x.Add("? Password error with 2:");
      x.Num(static_cast<uint64_t>(5020 + rng.Below(30)));
      x.Add('/');
      x.Num(static_cast<uint64_t>(rng.Below(999)));
    } else if (r < 0.95) {
      // These lines carry no date or time at all, so a reader of the log cannot count on every
      // line having one.
      if (rng.Chance(0.5)) x.Add(' ');  // the mailer leaves empty and blank lines
    } else {
      Line(t);
      x.Add("Event ");
      x.Num(static_cast<uint64_t>(1 + rng.Below(9)));
      x.Add(" started");
    }
    // Ends the last line of whichever branch ran, the blank one included. A new branch must
    // therefore leave its last line open.
    x.End();
    return t;
  }

  const Options& o_;
  std::string incoming_;
  std::string outgoing_;
  std::string cancelled_;
  std::vector<Node> modem_;
  std::vector<Node> tcp_;
  std::string pre_;
  std::string remote_date_;
  Text text_;
  std::vector<File> received_;
  std::vector<File> sent_;
};

// The log of a binkd station: "<mark> DD Mon HH:MM:SS [id] <text>" with LF
// line ends, as binkd writes it on Unix. Every session and call is a process
// of its own id, so their lines interleave; the daemon's id writes the
// incoming connections and the ends of its children. The day holds incoming
// and outgoing sessions with files both ways, empty ones, refused, timed out
// and unresolvable calls, failed handshakes (busy, bad password, a silent
// remote), sessions the remote broke off and killed ones, and now and then a
// restart of the daemon with its blank line.
class BinkdDayWriter {
 public:
  explicit BinkdDayWriter(const Options& o) : o_(o) {
    Random rng(StreamSeed(3, o.seed, 0));
    const std::vector<std::string> names = {"Northern Node", "Blue Harbour", "Night Owl",
                                            "Radio Club",    "Second Floor", "Lighthouse",
                                            "Old Bridge",    "The Quiet BBS"};
    const std::vector<std::string> sysops = {"John Smith",  "Alex Brown", "Peter Green",
                                             "Pavel Orlov", "Ivan Popov", "Olga Zaitseva"};
    const std::vector<std::string> places = {"Moscow, Russia", "Kiev, Ukraine", "Minsk, Belarus",
                                             "Tula, Russia", "Riga, Latvia"};
    const std::vector<std::string> versions = {
        "binkd/1.1a-115/Linux binkp/1.1", "binkd/1.0.4/Linux binkp/1.1",
        "binkd/1.1a-112/Win32 binkp/1.1", "Mystic/1.12A47 binkp/1.0"};
    const std::vector<int> nets = {5020, 5020, 5030, 463, 450, 5054};
    while (nodes_.size() < 120) {
      BinkdNode n;
      const int net = rng.Pick(nets);
      const int number = 1 + rng.Below(1999);
      n.address = "2:" + std::to_string(net) + "/" + std::to_string(number);
      if (rng.Chance(0.15)) n.address += "." + std::to_string(1 + rng.Below(29));
      bool seen = false;
      for (const auto& other : nodes_) seen = seen || other.address == n.address;
      if (seen) continue;
      if (rng.Chance(0.3)) n.aka = "21:1/" + std::to_string(100 + rng.Below(900)) + "@fsxnet";
      n.ip = "10." + std::to_string(rng.Below(256)) + "." + std::to_string(rng.Below(256)) + "." +
             std::to_string(1 + rng.Below(254));
      // The other nodes have no host name; Incoming and Call then show the address alone.
      if (rng.Chance(0.6))
        n.host = "f" + std::to_string(number) + ".n" + std::to_string(net) + ".z2.example.org";
      n.name = rng.Pick(names);
      n.sysop = rng.Pick(sysops);
      n.place = rng.Pick(places);
      n.version = rng.Pick(versions);
      n.password = rng.Chance(0.7);
      nodes_.push_back(std::move(n));
    }
  }

  // Like DayWriter::Day it appends only lines earlier than `limit` and ends the day at the first
  // event that would reach it. Daemon and process ids are drawn afresh for the day, so its text
  // does not depend on the days around it.
  void Day(int64_t day, int limit, std::string& out) {
    if (limit <= 0) return;
    Random rng(StreamSeed(4, o_.seed, day));
    const Date d = CivilFromDays(day);
    date_.clear();
    date_.push_back(static_cast<char>('0' + d.day / 10));
    date_.push_back(static_cast<char>('0' + d.day % 10));
    date_.push_back(' ');
    date_.append(kMonthAbbr[d.month - 1]);
    date_.push_back(' ');
    static const char* const kWeekDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
    // Day 0 was a Thursday, so the table starts there; the double remainder keeps the index
    // positive for days before 1970. For 2026-12-22, day 20809, the remainder is 5, which is
    // "Tue".
    remote_date_ = std::string(kWeekDays[((day % 7) + 7) % 7]) + ", " + std::to_string(d.day) +
                   " " + kMonthAbbr[d.month - 1] + " " + std::to_string(d.year) + " ";
    events_.clear();
    bodies_.clear();
    daemon_ = 1000 + static_cast<uint32_t>(rng.Below(20000));
    pid_ = daemon_ + 1 + static_cast<uint32_t>(rng.Below(50));

    const double events = o_.sessions_per_day * (0.7 + 0.6 * rng.Unit()) * 1.2;
    const double gap = 86400.0 / (events + 1);
    int t = static_cast<int>(rng.Unit() * gap);
    int quiet_from = 0;  // the time after the last line of every process so far
    while (t < limit) {
      const size_t mark = events_.size();
      const size_t body_mark = bodies_.size();
      const double r = rng.Unit();
      int end = t;
      if (r < 0.5) {
        end = Incoming(rng, t);
      } else if (r < 0.997) {
        end = Call(rng, t);
      } else {
        end = Restart(rng, std::max(t, quiet_from));
      }
      if (end >= limit) {
        // Both are cut back together, since an event refers to its text by its place in bodies_.
        events_.resize(mark);
        bodies_.resize(body_mark);
        break;
      }
      quiet_from = std::max(quiet_from, end + 1);
      t += 1 + static_cast<int>(rng.Unit() * 2 * gap);
    }
    // The sort has to be stable: a process writes many lines within one second, and they must stay
    // in the order they were logged. Otherwise "session closed" could come before "done", or the
    // daemon's rc line before either.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.t < b.t; });
    Text& x = text_;
    x.s.clear();
    for (const Event& e : events_) {
      if (e.blank_before) x.Add('\n');
      x.Add(e.mark);
      x.Add(' ');
      x.Add(date_);
      x.Clock(e.t);
      x.Add(" [");
      x.Num(e.id);
      x.Add("] ");
      // The finished line looks like "+ 22 Dec 08:15:30 [1234] text".
      x.Add(std::string_view(bodies_).substr(e.begin, e.length));
      x.Add('\n');
    }
    out.append(x.s);
  }

 private:
  struct BinkdNode {
    std::string address;
    std::string aka;
    std::string host;
    std::string ip;
    std::string name;
    std::string sysop;
    std::string place;
    std::string version;
    bool password = false;
  };
  // One line waiting to be sorted. The text is kept as an offset and length into bodies_ rather
  // than as a view, because bodies_ moves in memory while it grows. The offsets have 32 bits, so
  // one day's texts must stay below 4 GiB together.
  struct Event {
    int t;
    uint32_t id;
    char mark;
    bool blank_before;
    uint32_t begin;
    uint32_t length;
  };
  struct File {
    std::string name;
    uint64_t size;
  };

  // One line of process `id` at `t`; the text is put together by `fill`.
  template <std::invocable<Text&> Fill>
  void Log(int t, uint32_t id, char mark, Fill fill, bool blank_before = false) {
    // `fill` runs at once, so its captures need to live only for this call. It writes into the
    // shared body_ and must not call Log itself, which would clear the text it is building.
    const size_t begin = bodies_.size();
    Text& b = body_;
    b.s.clear();
    fill(b);
    bodies_.append(b.s);
    events_.push_back(Event{t, id, mark, blank_before, static_cast<uint32_t>(begin),
                            static_cast<uint32_t>(bodies_.size() - begin)});
  }
  // Takes fixed texts. The constraint on the template above is what sends string literals here;
  // without it the template would be the closer match for them and would try to call the text.
  void Log(int t, uint32_t id, char mark, std::string_view text, bool blank_before = false) {
    Log(
        t, id, mark, [&](Text& b) { b.Add(text); }, blank_before);
  }

  // Ids rise by 1 to 3 and start again at 300 to 399 once they pass 32767. After such a wrap an id
  // may come up a second time on the same day.
  uint32_t NextPid(Random& rng) {
    pid_ += 1 + static_cast<uint32_t>(rng.Below(3));
    if (pid_ > 32767) pid_ = 300 + static_cast<uint32_t>(rng.Below(100));
    return pid_;
  }

  static std::string Domain(const std::string& address) { return address + "@fidonet"; }

  // The remote's texts and addresses, and the options both sides agree on.
  void Handshake(int t, uint32_t id, const BinkdNode& n) {
    // All handshake lines share one second, so their order in the log is the order of the calls
    // here. The marks differ on purpose: '-' for the remote's texts, '+' for its addresses and the
    // agreed modes.
    Log(t, id, '-', [&](Text& b) {
      b.Add("SYS ");
      b.Add(n.name);
    });
    Log(t, id, '-', [&](Text& b) {
      b.Add("ZYZ ");
      b.Add(n.sysop);
    });
    Log(t, id, '-', [&](Text& b) {
      b.Add("LOC ");
      b.Add(n.place);
    });
    Log(t, id, '-', "NDL 115200,TCP,BINKP");
    Log(t, id, '-', [&](Text& b) {
      b.Add("TIME ");
      b.Add(remote_date_);
      b.Clock(t);
      b.Add(" +0000");
    });
    Log(t, id, '-', [&](Text& b) {
      b.Add("VER ");
      b.Add(n.version);
    });
    Log(t, id, '+', [&](Text& b) {
      b.Add("addr: ");
      b.Add(Domain(n.address));
    });
    if (!n.aka.empty())
      Log(t, id, '+', [&](Text& b) {
        b.Add("addr: ");
        b.Add(n.aka);
      });
    Log(t, id, '-', "OPT NDA EXTCMD CRYPT GZ");
    Log(t, id, '+', "Remote supports EXTCMD mode");
    Log(t, id, '+', "Remote supports GZ mode");
  }

  // Replaces the list with 0 to `max` files. With a maximum of 0 it is left empty, but one number
  // is drawn all the same.
  void Files(Random& rng, std::vector<File>& files, int max) {
    files.clear();
    const int n = rng.Below(max + 1);
    for (int i = 0; i < n; ++i) {
      Text name;
      uint64_t size;
      const double r = rng.Unit();
      if (r < 0.5) {
        name.Hex(static_cast<uint32_t>(rng.Next() >> 32), 8);
        name.Add(".pkt");
        size = 60 + static_cast<uint64_t>(rng.Below(20000));
      } else if (r < 0.9) {
        name.Hex(static_cast<uint32_t>(rng.Next() >> 32), 8);
        name.Add('.');
        name.Add(kBundleDays[rng.Below(7)]);
        name.Num(static_cast<uint64_t>(rng.Below(10)));
        size = 200 + static_cast<uint64_t>(rng.Below(80000));
      } else {
        name.Add(rng.Pick(kNamedFiles));
        size = 1000 + static_cast<uint64_t>(rng.Below(2000000));
      }
      files.push_back({std::move(name.s), size});
    }
  }

  // The files both ways, then the done line; returns the time of the last
  // line. A broken link stops the transfer half way through a file.
  int Session(Random& rng, int t, uint32_t id, const BinkdNode& n, bool outgoing) {
    Handshake(t, id, n);
    if (n.password) {
      Log(t, id, '+', "Remote requests CRYPT mode");
      Log(t, id, '+', "pwd protected session (MD5)");
      Log(t, id, '-', "session in CRYPT mode");
    }
    const bool empty = rng.Chance(0.15);
    Files(rng, received_, empty ? 0 : 4);
    Files(rng, sent_, empty ? 0 : 3);
    const bool broken = rng.Chance(0.02);
    const int cps = 2000 + rng.Below(200000);
    const std::string first_aka = Domain(n.address);
    uint64_t got = 0, gave = 0;
    int files_got = 0, files_gave = 0;
    std::string interrupted;
    uint64_t interrupted_at = 0;
    const size_t total = received_.size() + sent_.size();
    // An index into both lists taken as one, received files first. With two received files and one
    // sent, 2 means the sent one. A value equal to `total` means that nothing breaks, which is
    // also the case when a broken session has no files.
    const size_t break_at =
        broken && total ? static_cast<size_t>(rng.Below(static_cast<int>(total))) : total;
    for (size_t k = 0; k < total; ++k) {
      const bool in = k < received_.size();
      const File& f = in ? received_[k] : sent_[k - received_.size()];
      // Can be 0 for a small file on a fast link, such as 5000 bytes at 10000 per second. The rate
      // lines below divide by at least 1, so that file shows 5000 CPS.
      const int secs = static_cast<int>(f.size / static_cast<uint64_t>(cps));
      if (k == break_at) {
        if (in) {
          Log(t, id, '-', [&](Text& b) {
            b.Add("receiving ");
            b.Add(f.name);
            b.Add(" (");
            b.Num(f.size);
            b.Add(" byte(s), off 0)");
          });
          // Remembered only for a file being received, since the "interrupted" line comes after
          // the done line. A break while sending leaves just the '?' line.
          interrupted = f.name;
          interrupted_at = f.size / 2;
        }
        t += secs / 2 + 1;
        Log(t, id, '?', "recv: connection closed by foreign host");
        break;
      }
      if (in) {
        Log(t, id, '-', [&](Text& b) {
          b.Add("receiving ");
          b.Add(f.name);
          b.Add(" (");
          b.Num(f.size);
          b.Add(" byte(s), off 0)");
        });
        t += secs;
        Log(t, id, '+', [&](Text& b) {
          b.Add(f.name);
          b.Add(" -> /srv/ftn/inb/");
          b.Add(f.name);
        });
        Log(t, id, '+', [&](Text& b) {
          b.Add("rcvd: ");
          b.Add(f.name);
          b.Add(" (");
          b.Num(f.size);
          b.Add(", ");
          b.Num(f.size / static_cast<uint64_t>(std::max(secs, 1)));
          b.Add(".00 CPS, ");
          b.Add(first_aka);
          b.Add(')');
        });
        got += f.size;
        ++files_got;
      } else {
        Log(t, id, '+', [&](Text& b) {
          b.Add("sending /srv/ftn/outb/");
          b.Add(f.name);
          b.Add(" as ");
          b.Add(f.name);
          b.Add(" (");
          b.Num(f.size);
          b.Add(')');
        });
        t += secs;
        Log(t, id, '+', [&](Text& b) {
          b.Add("sent: /srv/ftn/outb/");
          b.Add(f.name);
          b.Add(" (");
          b.Num(f.size);
          b.Add(", ");
          b.Num(f.size / static_cast<uint64_t>(std::max(secs, 1)));
          b.Add(".00 CPS, ");
          b.Add(first_aka);
          b.Add(')');
        });
        gave += f.size;
        ++files_gave;
      }
    }
    t += 1 + rng.Below(2);
    // The arguments follow the S/R order of the done line, so what was sent goes before what was
    // received, first as file counts and then as bytes.
    Done(t, id, outgoing ? "to " + first_aka : "from " + first_aka, break_at < total, files_gave,
         files_got, gave, got);
    if (!interrupted.empty()) {
      Log(t, id, '?', [&](Text& b) {
        b.Add("receiving of ");
        b.Add(interrupted);
        b.Add(" interrupted at ");
        b.Num(interrupted_at);
      });
    }
    Log(t, id, ' ', "session closed, quitting...");
    // Written under the daemon's id, with the session's own id inside the brackets: this is the
    // parent noting the end of its child.
    Log(t, daemon_, ' ', [&](Text& b) {
      b.Add("rc(");
      b.Num(id);
      b.Add(")=0");
    });
    return t;
  }

  void Done(int t, uint32_t id, const std::string& who, bool failed, int files_sent,
            int files_received, uint64_t sent, uint64_t received) {
    Log(t, id, '+', [&](Text& b) {
      b.Add("done (");
      b.Add(who);
      b.Add(failed ? ", failed, S/R: " : ", OK, S/R: ");
      b.Num(static_cast<uint64_t>(files_sent));
      b.Add('/');
      b.Num(static_cast<uint64_t>(files_received));
      b.Add(" (");
      b.Num(sent);
      b.Add('/');
      b.Num(received);
      b.Add(" bytes))");
    });
  }

  // Writes the daemon's line and the session's first line, then lets one draw decide: 3 percent
  // are turned away, 2 percent give a wrong password, 1 percent are killed and the rest become a
  // Session. It returns the time of the last line, by which Day judges whether the event fits.
  int Incoming(Random& rng, int t) {
    const BinkdNode& n = nodes_[static_cast<size_t>(rng.Below(static_cast<int>(nodes_.size())))];
    const uint32_t id = NextPid(rng);
    Log(t, daemon_, '-', [&](Text& b) {
      b.Add("incoming from ");
      b.Add(n.ip);
      b.Add(" (");
      b.Num(static_cast<uint64_t>(30000 + rng.Below(30000)));
      b.Add(')');
    });
    Log(t, id, '+', [&](Text& b) {
      b.Add("incoming session with ");
      if (!n.host.empty()) {
        b.Add(n.host);
        b.Add(" [");
        b.Add(n.ip);
        b.Add(']');
      } else {
        b.Add(n.ip);
      }
    });
    const double r = rng.Unit();
    if (r < 0.03) {
      Log(t, id, '?', "too many servers");
      // The session ends before a handshake, so no address is known yet and "?" stands in its
      // place.
      Done(t, id, "?", true, 0, 0, 0, 0);
      Log(t, id, ' ', "session closed, quitting...");
      Log(t, daemon_, ' ', [&](Text& b) {
        b.Add("rc(");
        b.Num(id);
        b.Add(")=0");
      });
      return t;
    }
    if (r < 0.05) {
      Handshake(t, id, n);
      Log(t + 1, id, '?', "`CRAM-MD5-0123456789abcdef0123456789abcdef': incorrect password");
      Done(t + 1, id, "from " + Domain(n.address), true, 0, 0, 0, 0);
      Log(t + 1, id, ' ', "session closed, quitting...");
      Log(t + 1, daemon_, ' ', [&](Text& b) {
        b.Add("rc(");
        b.Num(id);
        b.Add(")=0");
      });
      return t + 1;
    }
    if (r < 0.06) {
      // Killed half way: the parent notes the signal, the session says no more.
      Handshake(t, id, n);
      Log(t + 5, id, '-', "receiving 00000000.pkt (4000 byte(s), off 0)");
      // Between 20 and 619 seconds after the start, and so after the receiving line at t + 5. The
      // end is returned so that Day drops the whole event if only this last line would reach the
      // limit.
      const int end = t + 20 + rng.Below(600);
      Log(end, daemon_, '+', [&](Text& b) {
        b.Add("process ");
        b.Num(id);
        b.Add(" exited by signal 9");
      });
      return end;
    }
    return Session(rng, t, id, n, false);
  }

  // One draw decides the outcome: 20 percent refused, 7 percent timed out after 127 to 134
  // seconds, 3 percent without name resolution, 1 percent silent for 300 seconds, 3 percent turned
  // down after the handshake, and 66 percent a full Session. The tests on r run upwards, each
  // relying on the ones before it having returned.
  int Call(Random& rng, int t) {
    const BinkdNode& n = nodes_[static_cast<size_t>(rng.Below(static_cast<int>(nodes_.size())))];
    const uint32_t id = NextPid(rng);
    const std::string host = n.host.empty() ? n.ip : n.host;
    Log(t, id, '+', [&](Text& b) {
      b.Add("call to ");
      b.Add(Domain(n.address));
    });
    Log(t, id, ' ', [&](Text& b) {
      b.Add("trying ");
      b.Add(host);
      b.Add(" [");
      b.Add(n.ip);
      b.Add("]:24554...");
    });
    // Each early return has to write this line itself, whereas Session writes its own. Calling it
    // before Session as well would log the end of the process twice.
    const auto rc = [&](int at) {
      Log(at, daemon_, ' ', [&](Text& b) {
        b.Add("rc(");
        b.Num(id);
        b.Add(")=0");
      });
    };
    const double r = rng.Unit();
    if (r < 0.2) {
      Log(t, id, '?', [&](Text& b) {
        b.Add("connection to ");
        b.Add(Domain(n.address));
        b.Add(" failed: Connection refused");
      });
      rc(t);
      return t;
    }
    if (r < 0.27) {
      t += 127 + rng.Below(8);
      Log(t, id, '?', [&](Text& b) {
        b.Add("connection to ");
        b.Add(Domain(n.address));
        b.Add(" failed: Connection timed out");
      });
      rc(t);
      return t;
    }
    if (r < 0.3) {
      Log(t, id, '+', "getaddrinfo failed: Temporary failure in name resolution (-3)");
      rc(t);
      return t;
    }
    t += rng.Below(2);
    Log(t, id, ' ', "connected");
    Log(t, id, '+', [&](Text& b) {
      b.Add("outgoing session with ");
      b.Add(host);
      b.Add(":24554");
      if (!n.host.empty()) {
        b.Add(" [");
        b.Add(n.ip);
        b.Add(']');
      }
    });
    if (r < 0.31) {
      t += 300;
      Log(t, id, '?', "timeout!");
      Done(t, id, "to " + Domain(n.address), true, 0, 0, 0, 0);
      Log(t, id, ' ', "session closed, quitting...");
      rc(t);
      return t;
    }
    if (r < 0.34) {
      Handshake(t, id, n);
      // Here r lies between 0.31 and 0.34, so comparing it with the middle splits the case evenly
      // without another draw.
      Log(t, id, '?', r < 0.325 ? "got M_BSY: Too many servers" : "rerror: Bad password");
      Done(t, id, "to " + Domain(n.address), true, 0, 0, 0, 0);
      Log(t, id, ' ', "session closed, quitting...");
      rc(t);
      return t;
    }
    return Session(rng, t, id, n, true);
  }

  int Restart(Random& rng, int t) {
    Log(t, daemon_, '!', "got signal #15.");
    t += 2 + rng.Below(30);
    // The signal line above still goes out under the old id. Only then does daemon_ change, so the
    // start-up lines below carry the new one, 2 to 31 seconds later.
    daemon_ = NextPid(rng);
    Log(t, daemon_, ' ', "BEGIN, binkd/1.1a-115/Linux -s /etc/binkd/binkd.cfg", true);
    Log(t, daemon_, ' ', "servmgr started");
    Log(t, daemon_, '-', "servmgr listen on 0.0.0.0:24554");
    return t;
  }

  const Options& o_;
  std::vector<BinkdNode> nodes_;
  std::string date_;
  std::string remote_date_;
  std::vector<Event> events_;
  std::string bodies_;
  uint32_t daemon_ = 0;
  uint32_t pid_ = 0;
  Text text_;
  Text body_;
  std::vector<File> received_;
  std::vector<File> sent_;
};

// The log of a qico station: "DD Mon YY HH:MM:SS tag[pid]: text" with LF
// line ends. qico runs one process per call, so the lines of sessions at
// once interleave by pid. The tag is "binkp" for the TCP sessions and the
// modem's tty for the EMSI calls it answers. The day holds polls and calls
// in with files both ways (resumed ones among them), empty sessions, calls
// refused or timed out, wrong passwords both ways, sessions the remote broke
// off or qico's session limit ended, and now and then a qico killed in the
// middle of a session, whose lines just stop.
class QicoDayWriter {
 public:
  explicit QicoDayWriter(const Options& o) : o_(o) {
    Random rng(StreamSeed(5, o.seed, 0));
    const std::vector<std::string> names = {"Northern Node", "Blue Harbour", "Night Owl",
                                            "Radio Club",    "Second Floor", "Lighthouse",
                                            "Old Bridge",    "The Quiet BBS"};
    const std::vector<std::string> sysops = {"John Smith",  "Alex Brown", "Peter Green",
                                             "Pavel Orlov", "Ivan Popov", "Olga Zaitseva"};
    const std::vector<std::string> places = {"Moscow, Russia", "Kiev, Ukraine", "Minsk, Belarus",
                                             "Tula, Russia", "Riga, Latvia"};
    const std::vector<std::string> mailers = {
        "binkd/1.1a-115/Linux binkp/1.1", "qico-0.59/Linux-7.3.0-fc-v793-(x86_64) binkp/1.1",
        "binkd/1.0.4/Linux binkp/1.1", "Mystic/1.12A47 binkp/1.0"};
    const std::vector<std::string> modem_mailers = {"qico/0.59", "T-Mail/2608/DOS"};
    const std::vector<int> nets = {5020, 5020, 5030, 463, 450, 5054};
    while (nodes_.size() < 120) {
      QicoNode n;
      const int net = rng.Pick(nets);
      const int number = 1 + rng.Below(1999);
      n.address = "2:" + std::to_string(net) + "/" + std::to_string(number);
      if (rng.Chance(0.15)) n.address += "." + std::to_string(1 + rng.Below(29));
      bool seen = false;
      for (const auto& other : nodes_) seen = seen || other.address == n.address;
      if (seen) continue;
      if (rng.Chance(0.3)) n.aka = "21:1/" + std::to_string(100 + rng.Below(900)) + "@fsxnet";
      n.ip = "10." + std::to_string(rng.Below(256)) + "." + std::to_string(rng.Below(256)) + "." +
             std::to_string(1 + rng.Below(254));
      n.modem = rng.Chance(0.2);
      n.name = rng.Pick(names);
      n.sysop = rng.Pick(sysops);
      n.place = rng.Pick(places);
      n.mailer = n.modem ? rng.Pick(modem_mailers) : rng.Pick(mailers);
      n.password = rng.Chance(0.7);
      nodes_.push_back(std::move(n));
    }
  }

  void Day(int64_t day, int limit, std::string& out) {
    if (limit <= 0) return;
    Random rng(StreamSeed(6, o_.seed, day));
    const Date d = CivilFromDays(day);
    date_.clear();
    date_.push_back(static_cast<char>('0' + d.day / 10));
    date_.push_back(static_cast<char>('0' + d.day % 10));
    date_.push_back(' ');
    date_.append(kMonthAbbr[d.month - 1]);
    date_.push_back(' ');
    date_.push_back(static_cast<char>('0' + (d.year % 100) / 10));
    date_.push_back(static_cast<char>('0' + d.year % 10));
    date_.push_back(' ');
    events_.clear();
    bodies_.clear();
    pid_ = 1000 + static_cast<uint32_t>(rng.Below(20000));

    const double events = o_.sessions_per_day * (0.7 + 0.6 * rng.Unit()) * 1.2;
    const double gap = 86400.0 / (events + 1);
    int t = static_cast<int>(rng.Unit() * gap);
    while (t < limit) {
      const size_t mark = events_.size();
      const size_t body_mark = bodies_.size();
      const QicoNode& n = nodes_[static_cast<size_t>(rng.Below(static_cast<int>(nodes_.size())))];
      const int end = rng.Chance(0.45) ? Incoming(rng, t, n) : Call(rng, t, n);
      if (end >= limit) {
        events_.resize(mark);
        bodies_.resize(body_mark);
        break;
      }
      t += 1 + static_cast<int>(rng.Unit() * 2 * gap);
    }
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.t < b.t; });
    Text& x = text_;
    x.s.clear();
    for (const Event& e : events_) {
      x.Add(date_);
      x.Clock(e.t);
      x.Add(' ');
      x.Add(!e.tty ? "binkp[" : e.pid % 2 ? "ttyS1[" : "ttyS0[");
      x.Num(e.pid);
      x.Add("]: ");
      x.Add(std::string_view(bodies_).substr(e.begin, e.length));
      x.Add('\n');
    }
    out.append(x.s);
  }

 private:
  struct QicoNode {
    std::string address;
    std::string aka;
    std::string ip;
    std::string name;
    std::string sysop;
    std::string place;
    std::string mailer;
    bool modem = false;  // calls in on the modem line, with EMSI
    bool password = false;
  };
  struct Event {
    int t;
    uint32_t pid;
    bool tty;
    uint32_t begin;
    uint32_t length;
  };
  struct File {
    std::string name;
    uint64_t size;
    uint64_t from;  // resumed at
  };

  // One line of the session at hand at `t`; the text is put together by `fill`.
  template <std::invocable<Text&> Fill>
  void Log(int t, Fill fill) {
    const size_t begin = bodies_.size();
    Text& b = body_;
    b.s.clear();
    fill(b);
    bodies_.append(b.s);
    events_.push_back(Event{t, pid_, tty_, static_cast<uint32_t>(begin),
                            static_cast<uint32_t>(bodies_.size() - begin)});
  }
  void Log(int t, std::string_view text) {
    Log(t, [&](Text& b) { b.Add(text); });
  }

  void NextPid(Random& rng) {
    pid_ += 1 + static_cast<uint32_t>(rng.Below(9));
    if (pid_ > 32767) pid_ = 300 + static_cast<uint32_t>(rng.Below(100));
  }

  // qico's sizes: bytes, then K, M, G while the figure reaches 10240.
  static void Sized(Text& b, uint64_t bytes) {
    static const char kUnits[] = "bKMG";
    int unit = 0;
    while (bytes >= 10240 && unit < 3) {
      bytes /= 1024;
      ++unit;
    }
    b.Num(bytes);
    b.Add(kUnits[unit]);
  }

  static std::string Bare(const std::string& address) {
    return address.substr(0, address.find('@'));
  }

  // The remote's own lines, from its address to the options both sides use.
  void Handshake(int t, const QicoNode& n, uint64_t mail, uint64_t files) {
    Log(t, [&](Text& b) {
      b.Add("address: ");
      b.Add(n.address);
      b.Add("@fidonet");
    });
    if (!n.aka.empty()) {
      Log(t, [&](Text& b) {
        b.Add("    aka: ");
        b.Add(n.aka);
      });
    }
    Log(t, [&](Text& b) {
      b.Add(" system: ");
      b.Add(n.name);
    });
    Log(t, [&](Text& b) {
      b.Add("   from: ");
      b.Add(n.place);
    });
    Log(t, [&](Text& b) {
      b.Add("  sysop: ");
      b.Add(n.sysop);
    });
    Log(t, "  phone: -Unpublished-");
    Log(t, n.modem ? "  flags: [33600] CM,XA,V34" : "  flags: [115200] TCP,BINKP");
    Log(t, [&](Text& b) {
      b.Add(" mailer: ");
      b.Add(n.mailer);
    });
    Log(t, [&](Text& b) {
      b.Add("   time: ");
      b.Clock(t);
      b.Add(", unknown");
    });
    Log(t, [&](Text& b) {
      b.Add("we have: ");
      Sized(b, mail);
      b.Add(" mail, ");
      Sized(b, files);
      b.Add(" files");
    });
    if (!n.modem) Log(t, n.password ? "options: Binkp/PWD/NR/MB/Plain" : "options: Binkp/MB/Plain");
  }

  void Files(Random& rng, std::vector<File>& files, int max) {
    files.clear();
    const int count = rng.Below(max + 1);
    for (int i = 0; i < count; ++i) {
      Text name;
      uint64_t size;
      const double r = rng.Unit();
      if (r < 0.45) {
        name.Hex(static_cast<uint32_t>(rng.Next() >> 32), 8);
        name.Add(".pkt");
        size = 60 + static_cast<uint64_t>(rng.Below(20000));
      } else if (r < 0.9) {
        name.Hex(static_cast<uint32_t>(0xfff0 + rng.Below(16)), 8);
        name.Add('.');
        name.Add(kBundleDays[rng.Below(7)]);
        name.Num(static_cast<uint64_t>(rng.Below(10)));
        size = 200 + static_cast<uint64_t>(rng.Below(80000));
      } else {
        name.Add(rng.Pick(kNamedFiles));
        size = 1000 + static_cast<uint64_t>(rng.Below(4000000));
      }
      const uint64_t from = rng.Chance(0.02) ? size / 2 : 0;
      files.push_back({std::move(name.s), size, from});
    }
  }

  // The files both ways, the total and the end lines; returns the time of
  // the last line.
  int Session(Random& rng, int t, const QicoNode& n, bool outgoing) {
    const int start = t;
    Files(rng, received_, 4);
    Files(rng, sent_, 3);
    uint64_t mail = 0;
    uint64_t files = 0;
    for (const File& f : sent_) (f.name.ends_with(".pkt") ? mail : files) += f.size;
    Handshake(t, n, mail, files);
    const double r = rng.Unit();
    const bool broken = r < 0.03;
    const bool limited = !broken && r < 0.04;
    const int cps = tty_ ? 1000 + rng.Below(2400) : 2000 + rng.Below(500000);
    uint64_t got = 0;
    uint64_t gave = 0;
    const size_t total = received_.size() + sent_.size();
    const size_t stop = (broken || limited) && total
                            ? static_cast<size_t>(rng.Below(static_cast<int>(total)))
                            : total;
    for (size_t k = 0; k < total; ++k) {
      const bool in = k < received_.size();
      const File& f = in ? received_[k] : sent_[k - received_.size()];
      const uint64_t moved = f.size - f.from;
      const int secs = static_cast<int>(moved / static_cast<uint64_t>(cps));
      if (k == stop) {
        t += secs / 2 + 1;
        if (broken) {
          Log(t, in ? "rcvd: connection closed by remote host"
                    : "sent: connection closed by remote host");
          break;
        }
        Log(t, "session limit of 10 minutes is over");
        const uint64_t part = f.from + moved / 2;
        Log(t, [&](Text& b) {
          b.Add(in ? "rcvd: " : "sent: ");
          b.Add(f.name);
          b.Add(", ");
          b.Num(part);
          b.Add(" bytes");
          if (f.from) {
            b.Add(" (from ");
            b.Num(f.from);
            b.Add(')');
          }
          b.Add(", ");
          b.Num(static_cast<uint64_t>(cps));
          b.Add(" cps [error]");
        });
        (in ? got : gave) += part - f.from;
        break;
      }
      t += secs;
      Log(t, [&](Text& b) {
        b.Add(in ? "rcvd: " : "sent: ");
        b.Add(f.name);
        b.Add(", ");
        b.Num(f.size);
        b.Add(" bytes");
        if (f.from) {
          b.Add(" (from ");
          b.Num(f.from);
          b.Add(')');
        }
        b.Add(", ");
        b.Num(moved / static_cast<uint64_t>(std::max(secs, 1)));
        b.Add(" cps [ok]");
      });
      (in ? got : gave) += moved;
    }
    if (rng.Chance(0.003)) return t;  // qico was killed: no more lines
    t += rng.Below(2);
    Log(t, [&](Text& b) {
      b.Add("total: ");
      b.Duration(t - start);
      b.Add(" online, ");
      Sized(b, gave);
      b.Add(" sent, ");
      Sized(b, got);
      b.Add(" received");
    });
    const bool failed = stop < total;
    Log(t, [&](Text& b) {
      b.Add("session with ");
      b.Add(Bare(n.address));
      b.Add(!failed ? " successful [ok]" : limited ? " failed [session limit]" : " failed [ok]");
    });
    if (failed && outgoing) Retry(t, n);
    Log(t, !failed ? "exiting with rc=0" : "exiting with rc=2");
    return t;
  }

  // An outgoing session that failed leaves its poll for the next call.
  void Retry(int t, const QicoNode& n) {
    Log(t, [&](Text& b) {
      b.Add("creating poll for ");
      b.Add(Bare(n.address));
    });
    Log(t, [&](Text& b) {
      b.Add("can't call to ");
      b.Add(Bare(n.address));
    });
  }

  int Incoming(Random& rng, int t, const QicoNode& n) {
    NextPid(rng);
    tty_ = n.modem;
    Log(t, "answering incoming call");
    if (!n.modem) {
      Log(t, [&](Text& b) {
        b.Add("remote is ");
        b.Add(n.ip);
      });
    }
    t += n.modem ? 8 + rng.Below(10) : 0;
    Log(t, n.modem ? "starting inbound EMSI session" : "starting inbound Binkp session");
    t += rng.Below(2);
    if (n.password && rng.Chance(0.03)) {
      Handshake(t, n, 0, 0);
      Log(t, "Bad password 'oldsecret'");
      Log(t, "total: 0:00:00 online, 0b sent, 0b received");
      Log(t, [&](Text& b) {
        b.Add("session with ");
        b.Add(Bare(n.address));
        b.Add(" failed [ok]");
      });
      Log(t, "exiting with rc=4");
      return t;
    }
    return Session(rng, t, n, false);
  }

  int Call(Random& rng, int t, const QicoNode& n) {
    NextPid(rng);
    tty_ = false;
    Log(t, [&](Text& b) {
      b.Add("connecting to ");
      b.Add(Bare(n.address));
      b.Add(" at ");
      b.Add(n.ip);
      b.Add(":24554 [binkp]");
    });
    const double r = rng.Unit();
    if (r < 0.25) {
      // Refused at once, or timed out after qico's 75 s.
      if (r >= 0.18) t += 75;
      Log(t, [&](Text& b) {
        b.Add("can't connect to ");
        b.Add(n.ip);
        b.Add(r < 0.18 ? ": Connection refused" : ": Connection timed out");
      });
      Log(t, [&](Text& b) {
        b.Add("Cannot connect ");
        b.Add(n.ip);
        b.Add(": all addresses failed");
      });
      Log(t, [&](Text& b) {
        b.Add("can't call to ");
        b.Add(Bare(n.address));
      });
      Log(t, "exiting with rc=66");
      return t;
    }
    Log(t, [&](Text& b) {
      b.Add("TCP/IP connection with ");
      b.Add(n.ip);
      b.Add(":24554");
    });
    Log(t, "starting outbound Binkp session");
    if (r < 0.27) {
      Log(t, "Binkp error: \"Bad password\"");
      Log(t, "total: 0:00:00 online, 0b sent, 0b received");
      Log(t, [&](Text& b) {
        b.Add("session with ");
        b.Add(Bare(n.address));
        b.Add(" failed [ok]");
      });
      Retry(t, n);
      Log(t, "exiting with rc=2");
      return t;
    }
    return Session(rng, t + rng.Below(2), n, true);
  }

  const Options& o_;
  std::vector<QicoNode> nodes_;
  std::string date_;
  std::vector<Event> events_;
  std::string bodies_;
  uint32_t pid_ = 0;
  bool tty_ = false;
  Text text_;
  Text body_;
  std::vector<File> received_;
  std::vector<File> sent_;
};

// Fills a file of exactly `size` bytes from its end towards its start: the
// days are made newest first, and each chunk goes in front of the last.
// A day of a binary session log: the day's sessions in the order they end.
class BinlogDayWriter {
 public:
  explicit BinlogDayWriter(const Options& o) : o_(o) {}

  void Day(int64_t day, std::string& out) {
    Random r(StreamSeed(7, o_.seed, day));
    struct Session {
      uint32_t start, length;
      uint16_t zone, net, node, point, status;
      uint32_t received, sent;
      uint8_t files_received, files_sent;
    };
    std::vector<Session> sessions(static_cast<size_t>(o_.sessions_per_day));
    for (Session& s : sessions) {
      s.start = static_cast<uint32_t>(day * 86400 + r.Below(86400));
      // Mostly short sessions; a few long ones end well after others began.
      s.length = static_cast<uint32_t>(r.Chance(0.02) ? 600 + r.Below(7200) : 2 + r.Below(300));
      const int kind = r.Below(100);
      if (kind < 8) {  // failed before the handshake: no address
        s.zone = s.net = s.node = s.point = 0;
        s.status = 3;
      } else {
        s.zone = static_cast<uint16_t>(1 + r.Below(6));
        s.net = static_cast<uint16_t>(5000 + r.Below(100));
        s.node = static_cast<uint16_t>(r.Below(1000));
        s.point = static_cast<uint16_t>(r.Chance(0.2) ? 1 + r.Below(50) : 0);
        s.status = kind < 12 ? 3 : (kind < 55 ? 1 : 2);
      }
      const bool moved = s.status != 3 && r.Chance(0.6);
      s.received = moved ? static_cast<uint32_t>(r.Below(2000000)) : 0;
      s.sent = moved ? static_cast<uint32_t>(r.Below(500000)) : 0;
      s.files_received = static_cast<uint8_t>(moved ? r.Below(10) : 0);
      s.files_sent = static_cast<uint8_t>(moved ? r.Below(5) : 0);
      if (o_.argus) {
        // Argus writes a record only for a remote whose address it has, and
        // keeps the direction apart from the outcome: 0x01 in, 0x02 out,
        // 0x04 successful, 0x08 protected, 0x10 over IP.
        if (kind < 8) {
          s.zone = 2;
          s.net = static_cast<uint16_t>(5000 + r.Below(100));
          s.node = static_cast<uint16_t>(r.Below(1000));
        }
        const bool outgoing = kind < 12 ? r.Chance(0.5) : kind < 55;
        s.status = static_cast<uint16_t>((outgoing ? 0x02 : 0x01) | (kind < 12 ? 0 : 0x04) |
                                         (r.Chance(0.7) ? 0x08 : 0) | (r.Chance(0.6) ? 0x10 : 0));
      }
    }
    std::stable_sort(sessions.begin(), sessions.end(), [](const Session& a, const Session& b) {
      return uint64_t{a.start} + a.length < uint64_t{b.start} + b.length;
    });
    out.reserve(sessions.size() * 28);
    for (const Session& s : sessions) {
      U16(out, s.zone);
      U16(out, s.net);
      U16(out, s.node);
      U16(out, s.point);
      U32(out, s.start);
      U32(out, s.length);
      U32(out, s.received);
      U32(out, s.sent);
      out.push_back(static_cast<char>(s.files_received));
      out.push_back(static_cast<char>(s.files_sent));
      U16(out, s.status);
    }
  }

 private:
  static void U16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
  }
  static void U32(std::string& out, uint32_t v) {
    U16(out, v & 0xffff);
    U16(out, v >> 16);
  }

  const Options& o_;
};

class TailWriter {
 public:
  // An empty `line_end`: the file is of fixed records, `size` and every
  // day's text whole records of them, so the oldest day is cut between two.
  TailWriter(const std::string& path, uint64_t size, std::string line_end)
      : remaining_(size), path_(path), line_end_(std::move(line_end)) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Giving the file its full length at once lets the chunks be written at their final offsets,
    // the end of the file first.
    if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(size)) != 0) Fail();
  }
  ~TailWriter() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Full() const { return remaining_ == 0; }

  // The newest text first: each day's text goes in front of the ones before.
  void Add(std::string&& day) {
    pending_ += day.size();
    parts_.push_back(std::move(day));
    if (pending_ >= kChunk || pending_ >= remaining_) Flush();
  }

  // Must be called after the last Add: an error can show up as late as close, and the destructor
  // would ignore it. Setting fd_ to -1 keeps the destructor from closing it again.
  void Close() {
    if (::close(fd_) != 0) Fail();
    fd_ = -1;
  }

 private:
  static constexpr uint64_t kChunk = 16u << 20;

  void Flush() {
    chunk_.clear();
    chunk_.reserve(pending_);
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) chunk_.append(*it);
    parts_.clear();
    pending_ = 0;
    if (chunk_.size() < remaining_) {
      remaining_ -= chunk_.size();
      Write(chunk_.data(), chunk_.size(), remaining_);
      return;
    }
    // The start of the file is reached: keep whole lines only, and fill the
    // bytes in front of them with one line of blanks.
    const size_t start = chunk_.size() - remaining_;
    size_t line_start = start;
    if (start > 0 && !line_end_.empty() && chunk_[start - 1] != '\n') {
      const size_t p = chunk_.find('\n', start);
      line_start = p == std::string::npos ? chunk_.size() : p + 1;
    }
    const size_t gap = line_start - start;
    Write(chunk_.data() + line_start, chunk_.size() - line_start, gap);
    if (gap) {
      std::string filler = gap < line_end_.size()
                               ? std::string(gap, ' ')
                               : std::string(gap - line_end_.size(), ' ') + line_end_;
      Write(filler.data(), filler.size(), 0);
    }
    remaining_ = 0;
  }

  void Write(const char* data, size_t size, uint64_t offset) {
    while (size) {
      // pwrite may take fewer bytes than asked, so the loop moves on by what was written, and it
      // repeats a call interrupted by a signal. A size of 0 writes nothing.
      const ssize_t n = ::pwrite(fd_, data, size, static_cast<off_t>(offset));
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail();
      }
      data += n;
      size -= static_cast<size_t>(n);
      offset += static_cast<uint64_t>(n);
    }
  }

  // Reads errno, so it has to be called right after the failed call, before anything else can
  // change it.
  [[noreturn]] void Fail() { Die(path_ + ": " + std::strerror(errno)); }

  uint64_t remaining_;
  std::string path_;
  std::string line_end_;
  int fd_ = -1;
  std::vector<std::string> parts_;
  uint64_t pending_ = 0;
  std::string chunk_;
};

uint64_t ParseSize(std::string_view text) {
  uint64_t n = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    n = n * 10 + static_cast<uint64_t>(text[i] - '0');
  if (i == 0) Die("not a size: " + std::string(text));
  // An optional B is taken off first, so "64KB" and "64k" both give 65536 and "512B" gives 512.
  // Whatever then remains must be a single k, m or g in either case; "1.5G" and "100MiB" are
  // refused.
  std::string_view unit = text.substr(i);
  if (!unit.empty() && (unit.back() == 'B' || unit.back() == 'b')) unit.remove_suffix(1);
  if (unit.empty()) return n;
  if (unit == "k" || unit == "K") return n << 10;
  if (unit == "m" || unit == "M") return n << 20;
  if (unit == "g" || unit == "G") return n << 30;
  Die("not a size: " + std::string(text));
}

int64_t ParseDay(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The extra %c catches anything after the day: with trailing text sscanf returns 4 instead of 3,
  // and the value is refused.
  if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3 || m < 1 || m > 12 || d < 1 ||
      d > 31) {
    Die("not a day (YYYY-MM-DD): " + text);
  }
  const int64_t day = DaysFromCivil(y, m, d);
  const Date back = CivilFromDays(day);
  // DaysFromCivil carries a day too many into the next month, so 2026-02-30 comes back as 2 March
  // and is refused. Comparing the day alone is enough, since with at most 31 the overflow lands on
  // one of the first days of that month.
  if (back.day != d) Die("no such day: " + text);
  return day;
}

const char kUsage[] =
    "usage: gen_log -o FILE [--size BYTES] [--seed N] [--last-day YYYY-MM-DD]\n"
    "               [--work-start-hour H] [--early-day-match] [--sessions-per-day N]\n"
    "               [--incoming-phrase TEXT] [--outgoing-phrase TEXT] [--cancelled-phrase TEXT]\n"
    "               [--binkd | --binlog [--argus] | --qico]\n"
    "Writes a seeded mailer log of exactly BYTES bytes (k, M, G count 1024, 1024^2, 1024^3;\n"
    "default 100M) that ends on the last day (default 2026-12-22). Phrases are given in UTF-8\n"
    "and written in code page 866 (defaults \"Incoming call\", \"Outgoing call\",\n"
    "\"Session cancelled\"). The work start hour (default 8) is the one of the station whose\n"
    "day search the older days keep clear of; --early-day-match does not keep clear.\n"
    "--binkd writes the log of a binkd station instead (LF line ends; the phrases\n"
    "are not used), --qico the log of a qico station (LF line ends, no phrases).\n"
    "--binlog writes a binary session log of 28-byte records (the size rounded down\n"
    "to whole records; --sessions-per-day defaults to 2400 for it), with --argus\n"
    "in Argus's status bits and its start times in UTC.\n";

Options ParseOptions(int argc, char** argv) {
  Options o;
  bool sessions_given = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Die(std::string(a) + " needs a value");
      return argv[++i];
    };
    if (a == "-o" || a == "--output") {
      o.output = value();
    } else if (a == "--size") {
      o.size = ParseSize(value());
    } else if (a == "--seed") {
      o.seed = std::strtoull(value().c_str(), nullptr, 10);
    } else if (a == "--last-day") {
      o.last_day = ParseDay(value());
    } else if (a == "--work-start-hour") {
      o.work_start_hour = std::atoi(value().c_str());
    } else if (a == "--early-day-match") {
      o.early_day_match = true;
    } else if (a == "--sessions-per-day") {
      o.sessions_per_day = std::max(1, std::atoi(value().c_str()));
      sessions_given = true;
    } else if (a == "--incoming-phrase") {
      o.incoming = value();
    } else if (a == "--outgoing-phrase") {
      o.outgoing = value();
    } else if (a == "--cancelled-phrase") {
      o.cancelled = value();
    } else if (a == "--binkd") {
      o.binkd = true;
    } else if (a == "--binlog") {
      o.binlog = true;
    } else if (a == "--argus") {
      o.argus = true;
    } else if (a == "--qico") {
      o.qico = true;
    } else if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else {
      std::fputs(kUsage, stderr);
      Die("unknown argument: " + std::string(a));
    }
  }
  if (o.output.empty()) {
    std::fputs(kUsage, stderr);
    Die("no output file (-o)");
  }
  if (int{o.binkd} + int{o.binlog} + int{o.qico} > 1) {
    Die("--binkd, --binlog and --qico exclude each other");
  }
  if (o.argus && !o.binlog) Die("--argus is a kind of --binlog");
  // A record's start counts seconds from 1970: a gigabyte of records must
  // fit in the years since.
  if (o.binlog && !sessions_given) o.sessions_per_day = 2400;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = ParseOptions(argc, argv);
  DayWriter days(o);
  BinkdDayWriter binkd_days(o);
  BinlogDayWriter binlog_days(o);
  QicoDayWriter qico_days(o);
  TailWriter out(o.output, o.binlog ? o.size / 28 * 28 : o.size,
                 o.binlog            ? ""
                 : o.binkd || o.qico ? "\n"
                                     : "\r\n");
  const int64_t first_possible = o.binlog ? 0 : DaysFromCivil(1, 1, 1);
  for (int64_t day = o.last_day; !out.Full(); --day) {
    if (day < first_possible) Die("the calendar ran out before the log was full");
    std::string text;
    if (o.binlog) {
      binlog_days.Day(day, text);
    } else if (o.binkd) {
      binkd_days.Day(day, QuietFrom(day, o), text);
    } else if (o.qico) {
      qico_days.Day(day, QuietFrom(day, o), text);
    } else {
      days.Day(day, QuietFrom(day, o), text);
    }
    out.Add(std::move(text));
  }
  out.Close();
  return 0;
}
