#include "stat/run/station.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "platform/fake_platform.h"
#include "stat/run/initialize.h"
#include "tests/support/station_files.h"

namespace qv {
namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// One process, three folders of one file system: the good station is loaded
// as it would be in its own folder, and each bad one is one error of its
// own, the loading of the others going on.
TEST(LoadStations, ABadStationIsOneErrorAndTheOthersLoad) {
  FakePlatform alone;
  testing::LoadStation(alone.files, "examples/station");
  const Config expected = Initialize(alone.platform, {});

  FakePlatform fake;
  testing::LoadStation(fake.files, "examples/station", "fido/good");
  testing::LoadStation(fake.files, "examples/station", "fido/bad");
  fake.files.Put("fido/bad/Quorvik.ini", Replaced(fake.files.Get("fido/bad/Quorvik.ini"),
                                                  "Work_Time: 08:00-23:00", "Work_Time: soon"));
  const std::vector<StationLoad> loads =
      LoadStations(fake.platform, {"fido/bad", "fido/good", "fido/gone"}, {});

  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[0].folder, "fido/bad");
  EXPECT_FALSE(loads[0].station);
  ASSERT_TRUE(loads[0].error);
  EXPECT_EQ(loads[0].error->message, "Change your Work_Time setting with HH:MM-HH-MM.");

  ASSERT_TRUE(loads[1].station) << loads[1].error->message;
  EXPECT_FALSE(loads[1].error);
  EXPECT_EQ(loads[1].station->folder, "fido/good");
  EXPECT_EQ(loads[1].station->config, expected);

  ASSERT_TRUE(loads[2].error);
  EXPECT_EQ(loads[2].error->message,
            "Cannot work in the station folder \"fido/gone\" (" + ErrorText(2) + ").");
  // The errors are values: none of them reached the console.
  EXPECT_EQ(fake.terminal.text.find("Error:"), std::string::npos) << fake.terminal.text;
}

}  // namespace
}  // namespace qv
