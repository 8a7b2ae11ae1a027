// A station as a value: its folder and the configuration its settings give.
// Its files are read against the folder (platform/station_folder.h), so the
// program's own current folder never changes and one process can load
// several stations, a bad one being one error rather than a stopped run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/station_folder_check.h"
#include "common/stop_error.h"
#include "platform/platform.h"

namespace qv {

struct Station {
  std::string folder;  // "" is the program's current folder
  Config config;
  bool operator==(const Station&) const = default;
};

// The station whose files `platform` reads, `folder` being what they are
// read against (a StationPlatform, or a dry run's layer on one): its
// settings as Initialize reads them (`args`: the settings file, else
// Quorvik.ini). Throws StopError as Initialize does.
Station LoadStation(Platform& platform, const std::string& folder,
                    const std::vector<std::string>& args);

// Each folder's station loaded on a platform of its own over `host`: its
// Station, or the StopError that ended its loading (shown on no console).
struct StationLoad {
  std::string folder;
  std::optional<Station> station;
  std::optional<StopError> error;
};
std::vector<StationLoad> LoadStations(Platform& host, const std::vector<std::string>& folders,
                                      const std::vector<std::string>& args);

}  // namespace qv
