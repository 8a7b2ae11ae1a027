// Fails each file operation of a run in turn, on fresh fake platforms, and
// checks what the failed run left behind and what a clean re-run reaches.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/exit_status.h"
#include "common/messages.h"
#include "platform/fake_platform.h"

namespace qv::testing {

inline const std::vector<std::string>& AllFileOperations() {
  static const std::vector<std::string> operations = {"open",  "read",     "create",  "append",
                                                      "write", "sync",     "close",   "rename",
                                                      "erase", "truncate", "syncdir", "list"};
  return operations;
}

struct SweepFigures {
  int points = 0;                        // faults that happened
  int went_on = 0;                       // of those, handled by the run, which went to its end
  int files_checked = 0;                 // watched files looked at after a failed run
  int files_intact = 0;                  // of those, byte-identical to their old or new content
  int files_degraded = 0;                // reports a run that went on made from less data
  std::vector<std::string> degraded_by;  // the fault points of those
  int reruns = 0;                        // clean re-runs made after a failed run
  int reruns_same = 0;                   // of those, reaching the files of a run without faults
};

struct Sweep {
  std::function<void(FakePlatform&)> setup;  // lays out the files on a fresh fake
  std::function<int(FakePlatform&)> run;     // the program or step; may throw
  std::vector<std::string> watched;          // files that must stay old or new
  // Runs whose results are valid contents too (a file a run changes twice,
  // such as the archive that gets the day's block and is then cut).
  std::vector<std::function<void(FakePlatform&)>> intermediate;
  // Watched files that a run which handled its fault and went on may make
  // from less data (a report without a file that could not be read).
  std::vector<std::string> degradable;
  // A state between the old and the new content that a file may be left in
  // (a file the run rewrites a piece at a time): given the path, what it
  // holds, its old content ("" when there was none) and its new one.
  std::function<bool(const std::string&, const std::string&, const std::string&,
                     const std::string&)>
      between;
  std::vector<std::string> operations = AllFileOperations();
  std::vector<int> errors = {EIO, ENOSPC};
  // The exit statuses of a run that went to its end (having handled its
  // fault): besides 0, one that ends "with failures".
  std::vector<int> went_on_statuses = {0};
  int max_calls = 400;  // a bound on the calls of one operation in one run
  // Whether the operator would run again after this failed run (default:
  // always).
  std::function<bool(const FakePlatform&)> rerun_wanted;
  // What the operator runs to finish the day after a failed run; the run
  // itself when not given.
  std::function<int(FakePlatform&)> rerun;
};

// The run's exit status; a failure that escapes it counts as one.
inline int RunCatching(const Sweep& sweep, FakePlatform& fake) {
  try {
    return sweep.run(fake);
  } catch (const IoFailure& failure) {
    return failure.error;
  } catch (const StopError&) {
    return 1;
  }
}

inline std::map<std::string, std::string> Snapshot(const FakePlatform& fake) {
  return fake.files.Files();
}

// Every fault point: each operation failing at its 1st, 2nd, ... call with
// each error, until the run calls it no more.
inline SweepFigures SweepFaults(const Sweep& sweep) {
  SweepFigures figures;
  FakePlatform before;
  sweep.setup(before);
  FakePlatform clean;
  sweep.setup(clean);
  RunCatching(sweep, clean);
  const auto old_files = Snapshot(before);
  const auto new_files = Snapshot(clean);
  std::vector<std::map<std::string, std::string>> valid = {old_files, new_files};
  for (const auto& variant : sweep.intermediate) {
    FakePlatform other;
    sweep.setup(other);
    variant(other);
    valid.push_back(Snapshot(other));
  }

  for (const std::string& operation : sweep.operations) {
    for (const int error : sweep.errors) {
      for (int nth = 1; nth <= sweep.max_calls; ++nth) {
        FakePlatform fake;
        sweep.setup(fake);
        fake.files.FailOn(operation, nth, error);
        const int status = RunCatching(sweep, fake);
        if (fake.files.FaultPending(operation)) break;  // called fewer times
        ++figures.points;
        const bool went_on = std::find(sweep.went_on_statuses.begin(), sweep.went_on_statuses.end(),
                                       status) != sweep.went_on_statuses.end();
        if (went_on) ++figures.went_on;
        SCOPED_TRACE(operation + " #" + std::to_string(nth) + " fails with " +
                     std::to_string(error));
        for (const std::string& path : sweep.watched) {
          ++figures.files_checked;
          const bool has = fake.files.Has(path);
          const std::string now = fake.files.Get(path);
          bool intact = false;
          for (const auto& state : valid) {
            const auto it = state.find(path);
            intact = intact || (it == state.end() ? !has : has && now == it->second);
          }
          const bool may_degrade =
              went_on && std::find(sweep.degradable.begin(), sweep.degradable.end(), path) !=
                             sweep.degradable.end();
          if (!intact && has && sweep.between) {
            const auto old_it = old_files.find(path);
            const auto new_it = new_files.find(path);
            intact = new_it != new_files.end() &&
                     sweep.between(path, now, old_it == old_files.end() ? "" : old_it->second,
                                   new_it->second);
          }
          if (intact) {
            ++figures.files_intact;
          } else if (may_degrade) {
            ++figures.files_degraded;
            figures.degraded_by.push_back(path + " by " + operation + " #" + std::to_string(nth));
          } else {
            ADD_FAILURE() << path << " is neither its old nor its new content:\n" << now;
          }
        }
        if (sweep.rerun_wanted && !sweep.rerun_wanted(fake)) continue;
        ++figures.reruns;
        if (sweep.rerun) {
          Sweep again = sweep;
          again.run = sweep.rerun;
          RunCatching(again, fake);
        } else {
          RunCatching(sweep, fake);
        }
        if (Snapshot(fake) == new_files) {
          ++figures.reruns_same;
        } else {
          for (const auto& [path, content] : Snapshot(fake)) {
            const auto it = new_files.find(path);
            if (it == new_files.end()) {
              ADD_FAILURE() << "after the re-run " << path << " is left over";
            } else if (it->second != content) {
              ADD_FAILURE() << "after the re-run " << path << " differs:\n"
                            << content << "\n-- instead of --\n"
                            << it->second;
            }
          }
          for (const auto& [path, content] : new_files) {
            if (!fake.files.Has(path))
              ADD_FAILURE() << "after the re-run " << path << " is missing";
          }
        }
      }
    }
  }
  return figures;
}

}  // namespace qv::testing
