/*
 * Builds the HTML that opens, names and closes a page. PageHead ends with an open <body>, and
 * PageFooter closes both that and <html>, so the caller's content goes between the two. Arguments
 * of type Html go in as markup, while plain text is escaped here first.
 */
#include "stat/export/page_head.h"

#include <vector>

#include "common/messages.h"
#include "platform/console.h"
#include "stat/export/page_parts.h"

namespace qv {

Html PageHead(const Html& title, const Html& more_style) {
  Html html = Markup("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  html += "<meta name=\"color-scheme\" content=\"light dark\">\n";
  html += "<meta name=\"generator\" content=\"" + Html::Escaped(kProgramName) + " " +
          Html::Escaped(kProgramVersion) + "\">\n";
  // `more_style` comes last, so that of two rules of equal weight its own wins over the shared
  // one.
  html += "<title>" + title + "</title>\n<style>" + StyleSheet() + more_style + "</style>\n";
  return html + "</head>\n<body>\n";
}

Html StationName(std::string_view cp866) {
  return cp866.empty() ? Html(Markup("Station statistics")) : Html::Escaped(Cp866ToUtf8(cp866));
}

Html MadeBy() {
  return "Made by " + Html::Escaped(kProgramName) + " " + Html::Escaped(kProgramVersion);
}

Html PageFooter() {
  return "<footer><p>" + MadeBy() +
         " from the sessions archive; the figures of a day are the ones its daily run "
         "wrote.</p></footer>\n</body>\n</html>\n";
}

Html StationHeading(const Html& name, std::string_view address, std::string_view sysop) {
  Html html = "<h1>" + name + "</h1>\n<p class=\"who\">";
  std::vector<Html> who;
  if (!address.empty()) who.push_back("<strong>" + Html::Escaped(address) + "</strong>");
  if (!sysop.empty()) who.push_back("sysop " + Html::Escaped(sysop));
  // The middle dot goes in before every part but the first: an address or sysop alone gets none,
  // and with neither the paragraph stays empty.
  for (size_t i = 0; i < who.size(); ++i) {
    if (i > 0) html += " \xC2\xB7 ";
    html += who[i];
  }
  return html + "</p>\n";
}

}  // namespace qv
