// Bytes gzip-compressed as gzip(1) writes them, for the tests of what reads
// rotated logs kept so.
#pragma once

#include <zlib.h>

#include <string>

namespace qv::testing {

inline std::string GzipBytes(const std::string& text) {
  z_stream stream{};
  // 16 + MAX_WBITS: a gzip header and trailer around the deflated data.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::string();
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return status == Z_STREAM_END ? out : std::string();
}

}  // namespace qv::testing
