// The one way a stage says that the run cannot go on: it throws a StopError,
// and the program's edge (stat/run for quorvik, upgrade/ for qv_u) shows it
// and ends with status 1. A stage that throws has shown nothing of it.
#pragma once

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace qv {

struct StopError : std::exception {
  explicit StopError(std::string text, std::vector<std::string> hints_before = {})
      : message(std::move(text)), hints(std::move(hints_before)) {}
  const char* what() const noexcept override { return message.c_str(); }
  std::string message;
  // Hints shown before the error line, each on a line of its own.
  std::vector<std::string> hints;
};

}  // namespace qv
