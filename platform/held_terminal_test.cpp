/*
 * Plays one fixed screen into a plain recording terminal and through a HeldTerminal, then compares
 * what reaches the device after a full or a diagnostics-only release.
 */
#include "platform/held_terminal.h"

#include <gtest/gtest.h>

#include "platform/fake_platform.h"

namespace qv {
namespace {

// Writes a screen of both streams, with a clear and a redraw between.
void Show(Console& console) {
  console.Write("status");
  console.LineEnd();
  {
    const DiagnosticLines diagnostic(console);
    console.Write(kLightRed, "trouble");
    console.LineEnd();
  }
  // The diagnostic scope has ended, so this clear and the redraw below belong to ordinary output;
  // a diagnostics-only release therefore expects zero of both.
  console.Clear();
  console.Write("after");
  console.RestorePage(console.Page());
  console.LineEnd();
}

TEST(HeldTerminal, HoldsEverythingAndShowsAllOrTheDiagnosticsInTheirOrder) {
  RecordingTerminal direct;
  Console shown(direct);
  Show(shown);

  for (const bool everything : {true, false}) {
    SCOPED_TRACE(everything);
    RecordingTerminal device;
    HeldTerminal held(device);
    Console console(held);
    Show(console);
    EXPECT_EQ(device.pieces.size(), 0u);
    EXPECT_EQ(device.text, "");
    held.Release(everything);
    if (everything) {
      // Pieces are compared as well as text, so a release that merged or reordered writes would
      // fail.
      EXPECT_EQ(device.pieces, direct.pieces);
      EXPECT_EQ(device.text, direct.text);
      EXPECT_EQ(device.diagnostics, direct.diagnostics);
      EXPECT_EQ(device.clears, direct.clears);
      EXPECT_EQ(device.redraws, direct.redraws);
    } else {
      EXPECT_EQ(device.text, "trouble\n");
      EXPECT_EQ(device.diagnostics, "trouble\n");
      EXPECT_EQ(device.clears, 0);
      EXPECT_EQ(device.redraws, 0);
    }
    // After Release(false) this also proves that the skipped output was dropped: had it been kept,
    // "status" would now appear behind "trouble".
    held.Release(true);  // nothing is held twice
    EXPECT_EQ(device.text, everything ? direct.text : "trouble\n");
  }
}

}  // namespace
}  // namespace qv
