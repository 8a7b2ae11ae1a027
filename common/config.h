// The run's configuration: the settings file's values, the language set's
// phrases and the notify list, checked once by Initialize and only read after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/ftn_address.h"

namespace qv {

// The settings file of a run that names none.
inline constexpr const char* kDefaultSettingsFile = "Quorvik.ini";

// Which mailer writes Log_Path.
enum class LogFormat : uint8_t { kTMail, kBinkd, kBinlog, kQico };

// Which mailer writes a binary session log: how its start times and status
// bits read.
enum class BinlogWriter : uint8_t { kBinkd, kArgus };

// A further mailer's log beside the station's (a Side_Log line): its
// sessions join the day's; it is read, never cut.
struct SideLog {
  LogFormat format = LogFormat::kTMail;
  std::string path;
  bool operator==(const SideLog&) const = default;
};

struct Settings {
  std::string FileName;  // the settings file chosen from the command line
  bool Debug = false;
  bool ScreenShot = false;
  std::string From_Field;
  std::string To_Field;
  std::string Log_Path;
  LogFormat Log_Format = LogFormat::kTMail;
  // A binkd log beside a T-Mail station's log: its sessions join the day's;
  // it is read, never cut. Empty: none.
  std::string Binkd_Log_Path;
  // Every Side_Log line, in the file's order.
  std::vector<SideLog> Side_Logs;
  BinlogWriter Binlog_Writer = BinlogWriter::kBinkd;
  // The station's nodelist, a file or the folder of its NODELIST.nnn, for
  // the names of the systems it talks to. Empty: none.
  std::string Nodelist_Path;
  std::string Outbound_Path;
  int32_t LogFile_Size_Limit = 0;
  bool Purge_LogFile = false;
  int32_t ArchiveFile_Size_Limit = 0;
  bool Purge_ArchiveFile = false;
  std::string PostProgram_Directory;
  std::string PostProgram_Template;
  bool Post_Statistics = true;
  bool Erase_Statistics = true;
  std::string Network_Address;
  std::string Sysop_Name;
  std::string Station_Name;
  std::string Report_Area;
  std::string Template_FileName;
  std::string LangSet;
  std::string Archive_Name;
  int32_t WorkMinutes = 0;  // as set; the day's figures use DayLog::WorkMinutes
  int16_t WorkStartHour = 0;
  double Min_Cost = 0;
  double Free_Minutes = 0;
  std::string BusyGraph_UsedChar;     // at most one character
  std::string BusyGraph_NotUsedChar;  // at most one character
  std::string Digits_Divider;
  bool operator==(const Settings&) const = default;
};

inline constexpr size_t kMaxNotifyEntries = 62;

struct LanguageSet {
  std::string OutgoingCall_Text;
  std::string IncomingCall_Text;
  std::string Failure_Text;
  std::string Using_Text;
  std::string Bytes_Text;
  std::string Time_Text;
  std::string Cancelled_Text;
  std::string LanguageSet_Caption;
  bool operator==(const LanguageSet&) const = default;
};

struct Config {
  Settings settings;
  LanguageSet language;
  std::vector<FtnAddress> NotifyList;
  bool operator==(const Config&) const = default;
};

}  // namespace qv
