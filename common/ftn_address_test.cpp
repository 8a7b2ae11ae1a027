#include "common/ftn_address.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace qv {
namespace {

TEST(FtnAddress, ReadsTheTextOfALogOrANotifyLine) {
  const struct {
    const char* text;
    const char* address;
  } cases[] = {
      {"1:2/3", "1:2/3.0"},
      {"1:2/3.4@fidonet", "1:2/3.4"},
      {" 1:2/3", "0:1/2.3"},  // a blank in front ends the zone
      {"1:2/03", "1:2/3.0"},
      {"", "0:0/0.0"},
      {"abc", "0:0/0.0"},
      {"2:5020/9999.12", "2:5020/9999.12"},
      {"1::3", "1:0/3.0"},
      {"1:2/3.4 56", "1:2/3.4"},  // digits past the fourth part are no part of it
      {"1:2/3.4.5.6.7.8.9", "1:2/3.4"},
      {"1:99999/3", "1:99999/3.0"},    // above 32767 still a plain 32-bit number
      {"1:99999999999/3", "1:0/3.0"},  // beyond 32 bits reads as 0
      {"1:2147483647/3", "1:2147483647/3.0"},
      {"1:2147483648/3", "1:0/3.0"},
      {"2:5020/1-3", "2:5020/1.3"},
      // Longer than the 20-character field: what the field keeps.
      {"12345:12345/12345.12345", "12345:12345/12345.12"},
      {"1234567890:123456789012/1", "1234567890:0/1.0"},
      {"1234567890:123456789/1.2", "1234567890:123456789"},
      {"1234567890:12345678/1.2", "1234567890:12345678/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    const FtnAddress address = FtnAddress::Read(c.text);
    EXPECT_TRUE(address.Connected());
    EXPECT_EQ(address.Text(), c.address);
  }
}

TEST(FtnAddress, LongRawTextStaysInFourParts) {
  std::string text = "2:5020/1.2";
  for (int i = 0; i < 100; ++i) text += " 12345";
  EXPECT_EQ(FtnAddress::Read(text).Text(), "2:5020/1.2");
  EXPECT_EQ(FtnAddress::Read(std::string(255, '7')).Text(), "0:0/0.0");
}

TEST(FtnAddress, KeepsItsParts) {
  const FtnAddress point = FtnAddress::Read("2:5020/9999.12");
  EXPECT_EQ(point.Zone(), 2);
  EXPECT_EQ(point.Net(), 5020);
  EXPECT_EQ(point.Node(), 9999);
  EXPECT_EQ(point.Point(), 12);
  EXPECT_EQ(point, FtnAddress(2, 5020, 9999, 12));
  EXPECT_NE(point, FtnAddress(2, 5020, 9999, 0));
  EXPECT_EQ(FtnAddress(), FtnAddress(0, 0, 0, 0));
  EXPECT_EQ(FtnAddress(-1, 5, -7, 3).Text(), "0:5/0.3");
  // The point loses what the field cannot keep.
  EXPECT_EQ(FtnAddress(12345, 12345, 12345, 12345).Point(), 12);
}

TEST(FtnAddress, TheConnectFailedMarkIsNoAddress) {
  const FtnAddress failed = FtnAddress::ConnectFailed();
  EXPECT_FALSE(failed.Connected());
  EXPECT_EQ(failed.Text(), "- Connect failed -");
  EXPECT_EQ(failed, FtnAddress::ConnectFailed());
  EXPECT_NE(failed, FtnAddress());
  // Read takes the mark's text for digits like any other text.
  EXPECT_EQ(FtnAddress::Read("- Connect failed -"), FtnAddress());
}

TEST(FtnAddress, ParsesOnlyItsOwnText) {
  const struct {
    const char* text;
    bool parses;
  } cases[] = {
      {"2:5020/9.0", true},
      {"0:0/0.0", true},
      {"- Connect failed -", true},
      {"12345:12345/12345.12", true},
      {"2:5020/9", false},
      {" 2:5020/9.0", false},
      {"2:5020/9.0 ", false},
      {"2:5020/09.0", false},
      {"2:5020/9.0@fidonet", false},
      {"", false},
      {"abc", false},
      {"12345:12345/12345.123", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    const std::optional<FtnAddress> address = FtnAddress::Parse(c.text);
    ASSERT_EQ(address.has_value(), c.parses);
    if (address) {
      EXPECT_EQ(address->Text(), c.text);
    }
  }
  EXPECT_EQ(FtnAddress::Parse("- Connect failed -"), FtnAddress::ConnectFailed());
}

TEST(FtnAddress, PrintedAndReadAgainIsTheSameValue) {
  // Parts of every length, the field's width included: the text fits the
  // field, reads back as the value, and two values are equal exactly when
  // their texts are.
  std::mt19937 random(22);
  const int32_t tops[] = {9, 999, 32767, 99999, 2147483647};
  FtnAddress previous;
  for (int round = 0; round < 2000; ++round) {
    int32_t parts[4];
    for (int32_t& part : parts) {
      part = static_cast<int32_t>(random() % (static_cast<uint32_t>(tops[random() % 5]) + 1));
    }
    const FtnAddress address(parts[0], parts[1], parts[2], parts[3]);
    const std::string text = address.Text();
    SCOPED_TRACE(text);
    EXPECT_LE(text.size(), FtnAddress::kWidth);
    EXPECT_EQ(FtnAddress::Read(text), address);
    EXPECT_EQ(FtnAddress::Parse(text), address);
    EXPECT_EQ(address == previous, text == previous.Text());
    previous = address;
  }
}

}  // namespace
}  // namespace qv
