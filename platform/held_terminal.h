// A terminal that holds what the run shows until its end, for a run that is
// to be silent when all is well (quorvik -q): then it shows everything, in
// the order it was written, or only the diagnostics.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

namespace qv {

class HeldTerminal : public Terminal {
 public:
  explicit HeldTerminal(Terminal& device) : device_(device) {}
  void Put(std::string_view cp866, uint8_t colour) override;
  void LineEnd() override;
  void Clear() override;
  void Redraw(const TextPage& page) override;
  void Flush() override {}
  bool TakesUtf8() const override { return device_.TakesUtf8(); }
  void SelectStream(Stream stream) override { stream_ = stream; }
  // An export's data is what was asked for: it is never held.
  void WriteData(std::string_view bytes) override { device_.WriteData(bytes); }

  // Shows what was held on the device: everything, or only what went to
  // the diagnostic stream; then flushes it. Nothing is held after.
  void Release(bool everything);

 private:
  struct Held {
    enum class Kind : uint8_t { kPut, kLineEnd, kClear, kRedraw } kind;
    Stream stream;
    std::string text{};
    uint8_t colour = 0;
    TextPage page{};
  };
  Terminal& device_;
  Stream stream_ = Stream::kOutput;
  std::vector<Held> held_;
};

}  // namespace qv
