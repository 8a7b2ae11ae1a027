// The address of a FidoNet station, zone:net/node.point, as the logs, the
// archive, the notify list and the reports hold it, or the mark of a call
// that never connected.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class FtnAddress {
 public:
  // Every field that keeps an address (a session of the archive, an entry
  // of the notify list and of the notify file) is 20 characters wide.
  static constexpr size_t kWidth = 20;
  static constexpr std::string_view kConnectFailedText = "- Connect failed -";

  // 0:0/0.0, what a text without digits reads as.
  FtnAddress() = default;
  // A negative part counts as 0.
  FtnAddress(int32_t zone, int32_t net, int32_t node, int32_t point);
  // A call that never connected: it has no parts.
  static FtnAddress ConnectFailed();

  // The lenient reading of an address in a log line or a notify line: each
  // run of digits is a part and any other byte ends one, the parts not
  // given are 0, what follows the fourth part is no part of the address,
  // and a part beyond 32 bits reads as 0. Never fails.
  static FtnAddress Read(std::string_view text);
  // The text as Text() prints it, and nothing else: "2:5020/9.0" or the
  // connect-failed mark; nullopt for "2:5020/9", " 2:5020/9.0" or "abc".
  static std::optional<FtnAddress> Parse(std::string_view text);

  bool Connected() const { return connected_; }
  int32_t Zone() const { return parts_[0]; }
  int32_t Net() const { return parts_[1]; }
  int32_t Node() const { return parts_[2]; }
  int32_t Point() const { return parts_[3]; }

  // "Z:N/F.P" in at most kWidth characters, or kConnectFailedText.
  std::string Text() const;

  // Two values are equal exactly when they print the same text.
  bool operator==(const FtnAddress&) const = default;
  auto operator<=>(const FtnAddress&) const = default;

 private:
  // The parts are kept as the 20-character field keeps them: an address
  // whose text is longer (only one with a part past 32767 can be) is the
  // value its cut text reads back as, so printing and reading again gives
  // the same value.
  void Fit();

  bool connected_ = true;
  std::array<int32_t, 4> parts_{};
};

}  // namespace qv
