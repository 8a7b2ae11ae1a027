// The templates read as the run reads them, without running them: every
// directive, cludge and band section followed through the directive table,
// for `quorvik --check`.
#pragma once

#include <string>
#include <vector>

#include "common/config.h"
#include "common/findings.h"
#include "platform/platform.h"

namespace qv {

struct TemplateCheck {
  Findings findings;
  std::vector<std::string> files;  // the templates read, and "header.tpl" when used
  bool posts = false;              // a @PostStatistics the settings let through
};

// Follows the main template (Template_FileName, named at `origin_line` of
// `origin_file`), the templates it includes, "header.tpl" when @Header() is
// used and the bands' sections, and names every problem: a file that cannot
// be read, a line the run cuts, a token that is neither a directive, a
// standard cludge nor a cludge an earlier @Define made, an @If without
// @/If(), a band without its end marker, a program that cannot be started.
TemplateCheck CheckTemplates(Platform& platform, const Settings& settings,
                             const std::string& origin_file, int origin_line);

}  // namespace qv
