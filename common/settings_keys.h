// The keys of the settings file, each spelled here once: both programs
// find a key's line by it (SettingsKeys(), common/ini.h), and quorvik's
// table of settings names its rows by it (stat/run/settings_table.cpp).
#pragma once

#include "common/ini.h"

namespace qv::settings_key {

inline constexpr SettingKey kProgramVersion{"Program_Version"};
inline constexpr SettingKey kWorkTime{"Work_Time"};
inline constexpr SettingKey kDebug{"Debug"};
inline constexpr SettingKey kScreenShot{"ScreenShot"};
inline constexpr SettingKey kFromField{"From_Field"};
inline constexpr SettingKey kToField{"To_Field"};
inline constexpr SettingKey kLogPath{"Log_Path"};
inline constexpr SettingKey kOutboundPath{"Outbound_Path"};
inline constexpr SettingKey kLogFileSizeLimit{"LogFile_Size_Limit"};
inline constexpr SettingKey kPurgeLogFile{"Purge_LogFile"};
inline constexpr SettingKey kArchiveFileSizeLimit{"ArchiveFile_Size_Limit"};
inline constexpr SettingKey kPurgeArchiveFile{"Purge_ArchiveFile"};
inline constexpr SettingKey kPostProgramDirectory{"PostProgram_Directory"};
inline constexpr SettingKey kPostProgramTemplate{"PostProgram_Template"};
inline constexpr SettingKey kPostStatistics{"Post_Statistics"};
inline constexpr SettingKey kEraseStatistics{"Erase_Statistics"};
inline constexpr SettingKey kNetworkAddress{"Network_Address"};
inline constexpr SettingKey kSysopName{"Sysop_Name"};
inline constexpr SettingKey kStationName{"Station_Name"};
inline constexpr SettingKey kReportArea{"Report_Area"};
inline constexpr SettingKey kTemplateFileName{"Template_FileName"};
inline constexpr SettingKey kLangSet{"LangSet"};
inline constexpr SettingKey kArchiveName{"Archive_Name"};
inline constexpr SettingKey kMinCost{"Min_Cost"};
inline constexpr SettingKey kFreeMinutes{"Free_Minutes"};
inline constexpr SettingKey kBusyGraphUsedChar{"BusyGraph_UsedChar"};
inline constexpr SettingKey kBusyGraphNotUsedChar{"BusyGraph_NotUsedChar"};
inline constexpr SettingKey kDigitsDivider{"Digits_Divider"};
inline constexpr SettingKey kFEDirectory{"FE_Directory"};

// The keys that came after the DOS program are found only as spelled: the
// typo-tolerant pass would take lines that the earlier versions' settings
// hold for them (a "Log_Pth" meant as Log_Path, a notify list entry "the
// boss"), and a station that uses none of them would read otherwise than
// before.
inline constexpr SettingKey kLogFormat{"Log_Format", false};
inline constexpr SettingKey kBinkdLogPath{"Binkd_Log_Path", false};
// On any number of lines, one side log each.
inline constexpr SettingKey kSideLog{"Side_Log", false, true};
inline constexpr SettingKey kBinlogWriter{"Binlog_Writer", false};
inline constexpr SettingKey kNodelistPath{"Nodelist_Path", false};

}  // namespace qv::settings_key
