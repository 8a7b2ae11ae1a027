// Splits a fuzz input into the pieces a target needs: small parameters from
// the front, then texts that end at a separator line, then the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::fuzz {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  // One byte, 0 when the input is used up.
  uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<uint8_t>(rest_[0]);
    rest_.remove_prefix(1);
    return b;
  }
  // The bytes up to the next `separator` (not included), or all the rest.
  std::string Until(std::string_view separator) {
    const size_t at = rest_.find(separator);
    std::string piece(rest_.substr(0, at));
    rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + separator.size());
    return piece;
  }
  std::string Rest() {
    std::string piece(rest_);
    rest_ = {};
    return piece;
  }

 private:
  std::string_view rest_;
};

}  // namespace qv::fuzz
