/*
 * Loads stations one after another, each on a platform layer over the host that ends with its own
 * turn, and returns the loads in the order of the folders.
 */
#include "stat/run/station.h"

#include "common/messages.h"
#include "platform/station_folder.h"
#include "stat/run/initialize.h"

namespace qv {

Station LoadStation(Platform& platform, const std::string& folder,
                    const std::vector<std::string>& args) {
  return Station{folder, Initialize(platform, args)};
}

std::vector<StationLoad> LoadStations(Platform& host, const std::vector<std::string>& folders,
                                      const std::vector<std::string>& args) {
  std::vector<StationLoad> loads;
  for (const std::string& folder : folders) {
    StationLoad load{folder, std::nullopt, std::nullopt};
    // Only StopError becomes a value here; another exception leaves the function and takes the
    // earlier loads with it.
    try {
      CheckStationFolder(host, folder);
      StationPlatform station(host, folder);
      load.station = LoadStation(station.Get(), folder, args);
    } catch (const StopError& stop) {
      load.error = stop;
    }
    loads.push_back(std::move(load));
  }
  return loads;
}

}  // namespace qv
