#include "stat/export/page_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "common/stop_error.h"
#include "platform/fake_platform.h"

namespace qv {
namespace {

using Pages = std::map<std::string, std::string>;

bool Erasable(std::string_view name) { return name.starts_with("day-"); }

// One run: every page of `pages` offered, then the folder finished.
PageFolderCounts Offer(FakeFileSystem& files, const Pages& pages) {
  PageFolder folder(files, "www", Erasable);
  for (const auto& [name, bytes] : pages) folder.Offer(name, bytes);
  return folder.Finish();
}

// The files of the folder and their bytes, the state file left out.
Pages Folder(const FakeFileSystem& files) {
  Pages pages;
  for (const auto& [path, bytes] : files.Files()) {
    if (path.starts_with("www/") && path != "www/Quorvik.pages") pages[path.substr(4)] = bytes;
  }
  return pages;
}

TEST(PageDigest, EachByteAndTheLengthCount) {
  std::set<uint64_t> seen;
  std::string text;
  for (int n = 0; n < 20; ++n) {
    EXPECT_TRUE(seen.insert(PageDigest(text)).second) << n;
    std::string changed = text + "a";
    for (char& c : changed) {
      c = 'b';
      EXPECT_TRUE(seen.insert(PageDigest(changed)).second) << n;
      c = 'a';
    }
    text += 'a';
  }
  EXPECT_NE(PageDigest(std::string(9, '\0')), PageDigest(std::string(8, '\0')));
}

// The second run over the same pages creates no file at all; a changed page
// is the one file written.
TEST(PageFolder, OnlyAChangedPageIsWritten) {
  FakeFileSystem files;
  files.MakeDirectory("www");
  const Pages pages = {{"day-1.html", "one"}, {"day-2.html", "two"}, {"index.html", "top"}};
  EXPECT_EQ(Offer(files, pages), (PageFolderCounts{3, 0, 0}));
  EXPECT_EQ(Folder(files), pages);

  files.FailOn("create", 1, EIO);
  EXPECT_EQ(Offer(files, pages), (PageFolderCounts{0, 3, 0}));
  files.FailOn("create", -1, 0);

  Pages next = pages;
  next["day-2.html"] = "TWO";  // of the same size: the digest tells it
  next["index.html"] = "top, longer";
  EXPECT_EQ(Offer(files, next), (PageFolderCounts{2, 1, 0}));
  EXPECT_EQ(Folder(files), next);
}

// Where the state does not vouch for a file (none yet, another program's,
// a file of another size than it names, or gone) the file's own bytes
// decide. A file changed behind its back to bytes of the same size is
// taken at the state's word: the folder is the run's.
TEST(PageFolder, WithoutTheStatesWordTheFileIsCompared) {
  const Pages pages = {{"day-1.html", "one"}, {"day-2.html", "two"}};
  const struct {
    const char* what;
    std::string state;  // "" leaves the first run's state
    const char* day_2;  // the file on disk before the run
    PageFolderCounts counts;
  } cases[] = {
      {"no state, the same files", "-", "two", {0, 2, 0}},
      {"another layout", "Quorvik pages 9\r\nday-2.html 3 0000000000000000\r\n", "two", {0, 2, 0}},
      {"a line that does not read", "Quorvik pages 1\r\nday-2.html three\r\n", "xyz", {1, 1, 0}},
      {"changed behind the state, in size", "", "three", {1, 1, 0}},
      {"changed behind the state, not in size", "", "owt", {0, 2, 0}},
      {"cut short", "", "tw", {1, 1, 0}},
      {"gone", "", nullptr, {1, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem files;
    files.MakeDirectory("www");
    Offer(files, pages);
    if (c.state == "-") {
      ASSERT_TRUE(files.Erase("www/Quorvik.pages"));
    } else if (!c.state.empty()) {
      files.Put("www/Quorvik.pages", c.state);
    }
    if (c.day_2 != nullptr) {
      files.Put("www/day-2.html", c.day_2);
    } else {
      ASSERT_TRUE(files.Erase("www/day-2.html"));
    }
    EXPECT_EQ(Offer(files, pages), c.counts);
    const bool trusted = c.counts.written == 0 && c.day_2 != std::string("two");
    EXPECT_EQ(Folder(files).at("day-2.html"), trusted ? c.day_2 : "two");
    // The state vouches for the pages again.
    files.FailOn("create", 1, EIO);
    EXPECT_EQ(Offer(files, pages), (PageFolderCounts{0, 2, 0}));
  }
}

// A page of the last run that is not offered again goes, if it is one of
// the set's names; no other file of the folder is touched, whatever the
// state file says.
TEST(PageFolder, ThePagesOfTheLastRunThatAreNoLongerOfferedGo) {
  FakeFileSystem files;
  files.Put("www/notes.html", "the operator's");
  files.Put("www/day-0.html", "not of ours");
  Offer(files, {{"day-1.html", "one"}, {"day-2.html", "two"}, {"index.html", "top"}});
  files.Put("www/Quorvik.pages", files.Get("www/Quorvik.pages") +
                                     "notes.html 14 0000000000000000\r\n"
                                     "day-9.html 3 0000000000000000\r\n");
  EXPECT_EQ(Offer(files, {{"day-2.html", "two"}}), (PageFolderCounts{0, 1, 1}));
  EXPECT_EQ(Folder(files), (Pages{{"day-0.html", "not of ours"},
                                  {"day-2.html", "two"},
                                  {"index.html", "top"},  // no page of the set
                                  {"notes.html", "the operator's"}}));
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx",
                static_cast<unsigned long long>(PageDigest("two")));
  EXPECT_EQ(files.Get("www/Quorvik.pages"),
            "Quorvik pages 1\r\nday-2.html 3 " + std::string(digest) + "\r\n");
}

TEST(PageFolder, AFolderToWriteInAndAStateFileThatIsAFile) {
  FakeFileSystem files;
  try {
    PageFolder folder(files, "www", Erasable);
    ADD_FAILURE() << "no stop";
  } catch (const StopError& stop) {
    EXPECT_EQ(stop.message.rfind("Cannot write the pages into the folder \"www\" (error 2, ", 0),
              0u)
        << stop.message;
  }
  // In the state file's place a device or FIFO is no file to read, a folder
  // a folder.
  const struct {
    bool device;
    int error;
  } cases[] = {{true, NotARegularFile()}, {false, EISDIR}};
  for (const auto& c : cases) {
    FakeFileSystem odd;
    odd.MakeDirectory("www");
    if (c.device) {
      odd.MakeDevice("www/Quorvik.pages");
    } else {
      odd.MakeDirectory("www/Quorvik.pages");
    }
    try {
      PageFolder folder(odd, "www/", Erasable);
      ADD_FAILURE() << "no failure";
    } catch (const IoFailure& failure) {
      EXPECT_EQ(failure.error, c.error) << c.device;
      EXPECT_EQ(failure.path, "www/Quorvik.pages");
    }
  }

  // A page that cannot be written leaves the state as it was, so that the
  // next run compares what it finds.
  FakeFileSystem other;
  other.MakeDirectory("www");
  Offer(other, {{"day-1.html", "one"}});
  const std::string state = other.Get("www/Quorvik.pages");
  other.FailOn("rename", 1, ENOSPC);
  EXPECT_THROW(Offer(other, {{"day-1.html", "ONE"}, {"day-2.html", "two"}}), IoFailure);
  EXPECT_EQ(other.Get("www/Quorvik.pages"), state);
  EXPECT_EQ(Folder(other), (Pages{{"day-1.html", "one"}}));
}

}  // namespace
}  // namespace qv
