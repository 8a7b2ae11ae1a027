// Several files read one after another as one file: a log and the rotated
// files before it, for one pass of a reader that knows nothing of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/files.h"

namespace qv {

// The bytes of `files`, in their order. A file whose last byte is no line
// end is given one, so that its last line and the next file's first stay
// two lines. Size is the sum of the files' sizes; Seek goes to a place
// read before (or to one in the file at hand).
std::unique_ptr<InputFile> ChainFiles(std::vector<std::unique_ptr<InputFile>> files);

// The bytes of `file` from `start` on, as a file of their own: a chain may
// so begin where a search of the first file alone found its place.
std::unique_ptr<InputFile> FileFrom(std::unique_ptr<InputFile> file, int64_t start);

}  // namespace qv
