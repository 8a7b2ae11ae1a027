/*
 * Writes a lock's holder as one line of text and splits it again at the first space.
 */
#include "platform/station_lock.h"

namespace qv {

std::string LockFileText(const LockHolder& holder) {
  return holder.process + " " + holder.since + "\n";
}

LockHolder ReadLockFileText(const std::string& text) {
  LockHolder holder;
  const size_t end = text.find_first_of("\r\n");
  // Without a line end, `end` is npos and the whole text is taken.
  const std::string line = text.substr(0, end);
  const size_t space = line.find(' ');
  holder.process = line.substr(0, space);
  if (space != std::string::npos) holder.since = line.substr(space + 1);
  return holder;
}

}  // namespace qv
