// Fails each file operation of a run in turn, on fresh fake platforms, and
// checks what the failed run left behind and what a clean re-run reaches.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/messages.h"
#include "platform/fake_platform.h"

namespace qv::testing {

inline const std::vector<std::string>& AllFileOperations() {
  static const std::vector<std::string> operations = {
      "read", "create", "append", "write", "sync", "close", "rename", "erase", "truncate", "syncdir"};
  return operations;
}

struct SweepFigures {
  int points = 0;        // faults that happened
  int files_checked = 0;  // watched files looked at after a failed run
  int files_intact = 0;   // of those, byte-identical to their old or new content
  int reruns = 0;         // clean re-runs made after a failed run
  int reruns_same = 0;    // of those, reaching the files of a run without faults
};

struct Sweep {
  std::function<void(FakePlatform&)> setup;  // lays out the files on a fresh fake
  std::function<void(FakePlatform&)> run;    // the program or step; may throw
  std::vector<std::string> watched;          // files that must stay old or new
  std::vector<std::string> operations = AllFileOperations();
  std::vector<int> errors = {EIO, ENOSPC};
  int max_calls = 400;  // a bound on the calls of one operation in one run
  // Whether the operator would run again after this failed run (default:
  // always).
  std::function<bool(const FakePlatform&)> rerun_wanted;
};

inline void RunCatching(const Sweep& sweep, FakePlatform& fake) {
  try {
    sweep.run(fake);
  } catch (const IoFailure&) {
  } catch (const FatalStop&) {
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

  for (const std::string& operation : sweep.operations) {
    for (const int error : sweep.errors) {
      for (int nth = 1; nth <= sweep.max_calls; ++nth) {
        FakePlatform fake;
        sweep.setup(fake);
        fake.files.FailOn(operation, nth, error);
        RunCatching(sweep, fake);
        if (fake.files.FaultPending(operation)) break;  // called fewer times
        ++figures.points;
        SCOPED_TRACE(operation + " #" + std::to_string(nth) + " fails with " +
                     std::to_string(error));
        for (const std::string& path : sweep.watched) {
          ++figures.files_checked;
          const bool has = fake.files.Has(path);
          const std::string now = fake.files.Get(path);
          const auto old_it = old_files.find(path);
          const auto new_it = new_files.find(path);
          const bool is_old = old_it == old_files.end() ? !has : has && now == old_it->second;
          const bool is_new = new_it == new_files.end() ? !has : has && now == new_it->second;
          if (is_old || is_new) {
            ++figures.files_intact;
          } else {
            ADD_FAILURE() << path << " is neither its old nor its new content:\n" << now;
          }
        }
        if (sweep.rerun_wanted && !sweep.rerun_wanted(fake)) continue;
        ++figures.reruns;
        RunCatching(sweep, fake);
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
            if (!fake.files.Has(path)) ADD_FAILURE() << "after the re-run " << path << " is missing";
          }
        }
      }
    }
  }
  return figures;
}

}  // namespace qv::testing
