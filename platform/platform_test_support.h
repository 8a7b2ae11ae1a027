// What the tests of every layer share about the platform's records: the
// printers GoogleTest uses, so that a failed comparison of whole values
// shows them field by field rather than as bytes.
#pragma once

#include <ostream>
#include <string_view>

#include "platform/platform.h"

namespace qv {

// Bytes as a C string literal shows them: printable ASCII as it is, the rest
// (code page 866 among it) as \x escapes.
void PrintQuoted(std::string_view bytes, std::ostream* out);

void PrintTo(const Date& date, std::ostream* out);
void PrintTo(const FileStamp& stamp, std::ostream* out);
void PrintTo(const DirEntry& entry, std::ostream* out);
void PrintTo(const DriveSpace& drive, std::ostream* out);
void PrintTo(const ProgramResult& result, std::ostream* out);
// The cursor and every row that holds more than blanks, in runs of one
// colour (the bytes behind the rows are compared, not shown).
void PrintTo(const TextPage& page, std::ostream* out);

}  // namespace qv
