/*
 * Gathers the problems of a station's settings and templates into one ordered list, which is then
 * either printed or reduced to a number of errors. Both entry points go through CollectFindings,
 * so the number given to a day's run and the printed report follow the same rules. The settings
 * load comes first, because the template check works on the loaded configuration and the posting
 * check runs only when the templates report that they post.
 */
#include "stat/run/check.h"

#include <algorithm>

#include "common/exit_status.h"
#include "common/findings.h"
#include "common/text.h"
#include "stat/run/settings_table.h"
#include "stat/template/template_check.h"

namespace qv {

namespace {

std::string Count(size_t n, const char* one, const char* many) {
  return IntToText(static_cast<int64_t>(n)) + " " + (n == 1 ? one : many);
}

// Every finding of the station's files, file by file in the order they were
// read and line by line within each, each once; `files` gets the files read.
Findings CollectFindings(Platform& platform, const std::string& settings_file,
                         std::vector<std::string>& read_files) {
  SettingsLoad settings = LoadSettings(platform, settings_file, SettingsUse::kCheck);
  Findings findings = std::move(settings.findings);
  std::vector<std::string> files = settings.files;
  // Without readable settings, a template name or a template the loader accepted, the list ends
  // with the findings of the settings.
  if (settings.read && !settings.config.settings.Template_FileName.empty() &&
      !settings.template_refused) {
    TemplateCheck templates =
        CheckTemplates(platform, settings.config.settings, settings_file, settings.template_line);
    findings.insert(findings.end(), templates.findings.begin(), templates.findings.end());
    files.insert(files.end(), templates.files.begin(), templates.files.end());
    if (templates.posts) {
      const Findings posting = CheckPostingProgram(platform, settings);
      findings.insert(findings.end(), posting.begin(), posting.end());
    }
  }

  // File by file in the order they were read, line by line within each.
  const auto rank = [&](const std::string& file) {
    // A file's rank is its first place in the list; with two files read, a name not among them
    // gets rank 2 and sorts behind both.
    const auto at = std::find(files.begin(), files.end(), file);
    return at == files.end() ? files.size() : static_cast<size_t>(at - files.begin());
  };
  std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
    const size_t ra = rank(a.file);
    const size_t rb = rank(b.file);
    if (ra != rb) return ra < rb;
    // Equal ranks with different names mean two unlisted files; ordering them by name keeps the
    // findings of each together.
    if (a.file != b.file) return a.file < b.file;
    return a.line < b.line;
  });
  // A template included twice is read twice, but its problems are named once.
  findings.erase(std::unique(findings.begin(), findings.end()), findings.end());
  // The list may be moved out only now, since the ranking above reads it by reference.
  read_files = std::move(files);
  return findings;
}

size_t ErrorsOf(const Findings& findings) {
  return static_cast<size_t>(
      std::count_if(findings.begin(), findings.end(),
                    [](const Finding& finding) { return finding.kind == Finding::Kind::kError; }));
}

}  // namespace

size_t CountCheckErrors(Platform& platform, const std::string& settings_file) {
  std::vector<std::string> files;
  return ErrorsOf(CollectFindings(platform, settings_file, files));
}

int CheckStation(Platform& platform, const std::string& settings_file) {
  Console& console = platform.console;
  std::vector<std::string> files;
  const Findings findings = CollectFindings(platform, settings_file, files);
  size_t errors = 0;
  for (const Finding& finding : findings) {
    if (finding.kind == Finding::Kind::kError) ++errors;
    console.Write(FindingLine(finding));
    console.LineEnd();
  }
  std::string read;
  for (const std::string& file : files) read += (read.empty() ? "" : ", ") + file;
  // With two files, one error and no notes this reads "Checked 2 files (a, b): 1 error, 0 notes."
  console.Write("Checked " + Count(files.size(), "file", "files") +
                (files.empty() ? std::string() : " (" + read + ")") + ": " +
                Count(errors, "error", "errors") + ", " +
                Count(findings.size() - errors, "note", "notes") + ".");
  console.LineEnd();
  console.Device().Flush();
  return errors == 0 ? kExitDone : kExitCheckFound;
}

}  // namespace qv
