// Text of the station's page, HTML or SVG, that is safe by construction.
// Markup enters only as a literal of the source (`Markup`, which the
// compiler checks), every other text only escaped (`Html::Escaped`), and
// Html values join only one another. So a station's name, an address, a line
// of the archive or a setting can never become markup, wherever it is used.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// Markup written in the source: a string literal or a constant array. A
// text made at run time does not compile here: its characters are not
// known to the compiler.
class Markup {
 public:
  template <size_t N>
  consteval Markup(const char (&literal)[N])  // NOLINT: a literal is markup
      : text_(literal, N - 1) {
    if (literal[N - 1] != '\0') throw "markup is a whole string literal";
  }
  constexpr std::string_view View() const { return text_; }

 private:
  std::string_view text_;
};

class Html {
 public:
  Html() = default;
  Html(Markup markup) : text_(markup.View()) {}  // NOLINT: a literal is markup

  // A text as characters of the page (content or an attribute's value):
  // & < > " and ' as references. UTF-8 in, UTF-8 out.
  static Html Escaped(std::string_view text);

  Html& operator+=(const Html& more) {
    text_ += more.text_;
    return *this;
  }
  Html& operator+=(Markup more) {
    text_ += more.View();
    return *this;
  }
  friend Html operator+(Html a, const Html& b) {
    a += b;
    return a;
  }
  friend Html operator+(Html a, Markup b) {
    a += b;
    return a;
  }
  friend Html operator+(Markup a, const Html& b) {
    Html html(a);
    html += b;
    return html;
  }
  friend bool operator==(const Html&, const Html&) = default;

  bool Empty() const { return text_.empty(); }
  // The bytes of the page.
  const std::string& Str() const { return text_; }

 private:
  std::string text_;
};

}  // namespace qv
