/*
 * Escapes text for use as HTML content or inside a quoted attribute, in a single pass, so the
 * ampersands it writes are not escaped again.
 */
#include "stat/export/html.h"

namespace qv {

Html Html::Escaped(std::string_view text) {
  Html html;
  std::string& out = html.text_;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      // Bytes of multibyte UTF-8 characters pass unchanged.
      default:
        out += c;
    }
  }
  return html;
}

}  // namespace qv
