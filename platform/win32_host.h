// What the Windows files of the host set share: texts between code page 866
// (or UTF-8) and the wide characters of the Windows API, and native paths.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// UTF-8 as UTF-16; a malformed sequence becomes U+FFFD.
std::wstring WidenUtf8(std::string_view utf8);
// Code page 866 bytes as UTF-16; every character of the code page has one.
std::wstring WidenCp866(std::string_view cp866);
// UTF-16 as code page 866; characters it lacks become '?'.
std::string NarrowToCp866(std::wstring_view wide);

// A path as written in settings and templates, in the form of the API: '/'
// becomes '\'; drive letters and letter case are the file system's own.
std::wstring HostPathW(const std::string& written);
// The same path made absolute against the current directory; an empty one
// stays empty.
std::wstring AbsolutePathW(const std::wstring& path);

}  // namespace qv
