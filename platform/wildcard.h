// Names as DOS writes them: the wildcards of a listing and the folder part
// of a path.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// DOS wildcard match ('*' and '?'), ignoring the letter case of a-z.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// The folder part of a path as written ("C:\T-MAIL\T-MAIL.LOG" -> "C:\T-MAIL\"),
// empty for a bare name. Either separator counts.
std::string FolderOf(const std::string& path);

}  // namespace qv
