/*
 * Keeps terminal output back instead of showing it: each call is stored in held_ with its stream,
 * and Release plays the pieces to device_ in the order they came.
 */
#include "platform/held_terminal.h"

namespace qv {

void HeldTerminal::Put(std::string_view cp866, uint8_t colour) {
  // The text is copied, as the caller's view may be gone by the time of Release.
  held_.push_back(Held{Held::Kind::kPut, stream_, std::string(cp866), colour});
}

void HeldTerminal::LineEnd() { held_.push_back(Held{Held::Kind::kLineEnd, stream_}); }

void HeldTerminal::Clear() { held_.push_back(Held{Held::Kind::kClear, Stream::kOutput}); }

void HeldTerminal::Redraw(const TextPage& page) {
  held_.push_back(Held{Held::Kind::kRedraw, Stream::kOutput, {}, 0, page});
}

void HeldTerminal::Release(bool everything) {
  for (const Held& piece : held_) {
    // The screen's own moves belong to the whole screen's text alone.
    if (!everything && piece.stream != Stream::kDiagnostic) continue;
    device_.SelectStream(piece.stream);
    switch (piece.kind) {
      case Held::Kind::kPut:
        device_.Put(piece.text, piece.colour);
        break;
      case Held::Kind::kLineEnd:
        device_.LineEnd();
        break;
      case Held::Kind::kClear:
        device_.Clear();
        break;
      case Held::Kind::kRedraw:
        device_.Redraw(piece.page);
        break;
    }
  }
  // Pieces passed over above are dropped too, so a later Release cannot bring them back.
  held_.clear();
  device_.SelectStream(Stream::kOutput);
  device_.Flush();
}

}  // namespace qv
