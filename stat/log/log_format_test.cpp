#include "stat/log/log_format.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

TEST(FindLogFormat, NamesInAnyLetterCase) {
  const struct {
    const char* value;
    const char* format;  // the row's name, or null for none
  } cases[] = {
      {"", "T-Mail"},  // a station that names no format runs T-Mail
      {"T-Mail", "T-Mail"}, {"t-mail", "T-Mail"}, {"T-MAIL", "T-Mail"}, {"binkd", "binkd"},
      {"BinkD", "binkd"},   {"ifcico", nullptr},  {"TMail", nullptr},   {"binkd2", nullptr},
      {"bink", nullptr},    {"binlog", "binlog"}, {"BINLOG", "binlog"}, {"bin", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const LogFormatRow* row = FindLogFormat(c.value);
    if (!c.format) {
      EXPECT_EQ(row, nullptr);
      continue;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name, c.format);
    // The row a setting found is the one its value's format gives back.
    EXPECT_EQ(&FormatRow(row->format), row);
  }
}

TEST(LogFormatChoices, TheMessagesText) {
  EXPECT_EQ(LogFormatChoices(), "T-Mail, binkd, binlog or qico");
  EXPECT_EQ(LogFormatChoices("nor"), "T-Mail, binkd, binlog nor qico");
  EXPECT_EQ(LogFormatChoices("or", LogFormats::kReadBeside), "binkd, binlog or qico");
}

TEST(ReadingCaption, TheLanguageSetOrTheFormat) {
  Config config;
  config.language.LanguageSet_Caption = "English";
  config.settings.Log_Format = FindLogFormat("T-Mail")->format;
  LogReadingCaption caption = ReadingCaption(config);
  EXPECT_EQ(std::string(caption.label) + caption.value, "Using language set : English");
  config.settings.Log_Format = FindLogFormat("binkd")->format;
  caption = ReadingCaption(config);
  EXPECT_EQ(std::string(caption.label) + caption.value, "Using log format   : binkd");
}

TEST(LogFormatRow, WhatTheRunAsksOfEachFormat) {
  // A T-Mail log's lines end in CR LF and are read in a language set's
  // phrases, with a binkd log beside it; binkd's end in a bare LF, in its own
  // words, and Log_Path is already the binkd log.
  const LogFormatRow& tmail = *FindLogFormat("T-Mail");
  const LogFormatRow& binkd = *FindLogFormat("binkd");
  EXPECT_EQ(tmail.cut_count, LineCount::kPlusCrLf);
  EXPECT_EQ(binkd.cut_count, LineCount::kAsStored);
  EXPECT_TRUE(tmail.needs_language_set);
  EXPECT_FALSE(binkd.needs_language_set);
  EXPECT_TRUE(tmail.takes_binkd_log_beside);
  EXPECT_FALSE(binkd.takes_binkd_log_beside);
  // Each row's day search reads its own lines: the first line of the working
  // day of 22 December from 08:00 in each format, and not in the other's.
  const WorkingDay day(Date{2026, 12, 22, 2}, 8);
  const std::string tmail_line = "21/12 08:15:02 Rescanning All netmail..";
  const std::string binkd_line = "  21 Dec 08:15:02 [100] BEGIN, binkd/1.1a-115/Linux";
  EXPECT_TRUE(tmail.opens_day(tmail_line, day));
  EXPECT_TRUE(binkd.opens_day(binkd_line, day));
  EXPECT_FALSE(binkd.opens_day(tmail_line, day));
  EXPECT_FALSE(tmail.opens_day(binkd_line, day));
  EXPECT_NE(tmail.read_station, nullptr);
  EXPECT_NE(binkd.read_station, nullptr);
  EXPECT_NE(binkd.read_beside, nullptr);
  // qico's lines end in a bare LF, in its own words, with a binkd log beside
  // it as beside T-Mail's.
  const LogFormatRow& qico = *FindLogFormat("QICO");
  EXPECT_EQ(qico.cut_count, LineCount::kAsStored);
  EXPECT_FALSE(qico.needs_language_set);
  EXPECT_TRUE(qico.takes_binkd_log_beside);
  const std::string qico_line = "21 Dec 26 08:15:02 binkp[100]: answering incoming call";
  EXPECT_TRUE(qico.opens_day(qico_line, day));
  EXPECT_FALSE(qico.opens_day(binkd_line, day));
  EXPECT_FALSE(binkd.opens_day(qico_line, day));
  EXPECT_FALSE(tmail.opens_day(qico_line, day));
  EXPECT_NE(qico.read_station, nullptr);
  EXPECT_NE(qico.read_beside, nullptr);
}

}  // namespace
}  // namespace qv
