#include "stat/export/html.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace qv {
namespace {

// A text made at run time has no way in but Escaped; tests/check_html_markup.sh
// shows that a run-time array does not pass as markup either.
static_assert(!std::is_constructible_v<Html, std::string>);
static_assert(!std::is_constructible_v<Html, std::string_view>);
static_assert(!std::is_constructible_v<Html, const char*>);
static_assert(!std::is_constructible_v<Markup, const char*>);
static_assert(!std::is_constructible_v<Markup, std::string_view>);
static_assert(!std::is_convertible_v<const char (&)[4], Html>);  // only as Markup, spelt out

TEST(Html, EscapedTextsCases) {
  const struct {
    const char* text;
    const char* html;
  } cases[] = {
      {"", ""},
      {"2:5020/9999.0", "2:5020/9999.0"},
      {"a & b", "a &amp; b"},
      {"<script>", "&lt;script&gt;"},
      {"\"x\" 'y'", "&quot;x&quot; &#39;y&#39;"},
      {"&amp;", "&amp;amp;"},  // a reference in a text is a text, escaped again
      {"\xd0\xa1\xd1\x82 \xe2\x80\x94", "\xd0\xa1\xd1\x82 \xe2\x80\x94"},  // UTF-8 as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Html::Escaped(c.text).Str(), c.html);
  }
}

TEST(Html, LiteralsStayMarkupAndTextsJoinEscaped) {
  const std::string name = "<b>O'Brien</b>";
  Html html = "<p title=\"" + Html::Escaped(name) + "\">";
  html += Html::Escaped(name);
  html += "</p>";
  EXPECT_EQ(html.Str(),
            "<p title=\"&lt;b&gt;O&#39;Brien&lt;/b&gt;\">&lt;b&gt;O&#39;Brien&lt;/b&gt;</p>");
  EXPECT_TRUE(Html().Empty());
  EXPECT_EQ(Html(Markup("<hr>")) + Html(), Html(Markup("<hr>")));
}

}  // namespace
}  // namespace qv
