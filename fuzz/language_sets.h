// The language sets the log targets run with: the English and Russian
// wording of the example station, and a set whose keys are all missing.
#pragma once

#include "common/config.h"

namespace qv::fuzz {

inline LanguageSet FuzzLanguageSet(uint8_t choice) {
  LanguageSet l;
  switch (choice % 3) {
    case 0:
      l.OutgoingCall_Text = "Outgoing call";
      l.IncomingCall_Text = "Incoming call";
      l.Failure_Text = "Handshake failure";
      l.Using_Text = ", using ";
      l.Bytes_Text = "bytes";
      l.Time_Text = ", time ";
      l.Cancelled_Text = "Session cancelled";
      l.LanguageSet_Caption = "English";
      break;
    case 1:
      l.OutgoingCall_Text = "\x88\xE1\xE5\xAE\xA4\xEF\xE9\xA8\xA9 \xA7\xA2\xAE\xAD\xAE\xAA";
      l.IncomingCall_Text = "\x82\xE5\xAE\xA4\xEF\xE9\xA8\xA9 \xA7\xA2\xAE\xAD\xAE\xAA";
      l.Failure_Text =
          "\x91\xA1\xAE\xA9 \xE3\xE1\xE2\xA0\xAD\xAE\xA2\xAB\xA5\xAD\xA8\xEF "
          "\xE1\xA2\xEF\xA7\xA8";
      l.Using_Text = ", \xA8\xE1\xAF\xAE\xAB\xEC\xA7\xE3\xA5\xE2 ";
      l.Bytes_Text = "\xA1\xA0\xA9\xE2";
      l.Time_Text = ", \xA2\xE0\xA5\xAC\xEF ";
      l.Cancelled_Text = "\x91\xA5\xA0\xAD\xE1 \xAF\xE0\xA5\xE0\xA2\xA0\xAD";
      l.LanguageSet_Caption = "\x90\xE3\xE1\xE1\xAA\xA8\xA9 (Russian)";
      break;
    default:
      break;  // every phrase empty: a set file without its keys
  }
  return l;
}

}  // namespace qv::fuzz
