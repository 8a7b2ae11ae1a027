// Lays a station folder of the repository into the fake file system.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fake_platform.h"

namespace qv::testing {

inline std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Every file under `folder` (a path relative to the repository) at the same
// place relative to the fake's folder `into` ("" is its current folder).
inline void LoadStation(FakeFileSystem& files, const std::string& folder,
                        const std::string& into = "") {
  const std::filesystem::path root = std::filesystem::path(QUORVIK_SOURCE_DIR) / folder;
  if (!into.empty()) files.MakeDirectory(into);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string relative = (into.empty() ? "" : into + "/") +
                                 std::filesystem::relative(entry.path(), root).generic_string();
    if (entry.is_directory()) {
      files.MakeDirectory(relative);
    } else if (entry.path().filename().string()[0] != '.') {
      files.Put(relative, ReadHostFile(entry.path()));
    }
  }
}

}  // namespace qv::testing
