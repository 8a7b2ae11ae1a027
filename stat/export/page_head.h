// What every page of the station begins with: its <head>, and the heading
// that names the station. The station's page, the day pages and the month
// pages share them, so that they read and look alike.
#pragma once

#include <string_view>

#include "stat/export/html.h"

namespace qv {

// The start of a page up to its <body>: the character set, the viewport,
// both colour schemes, the generator, `title`, and the style sheet with
// `more_style` (rules only some pages need) behind it.
Html PageHead(const Html& title, const Html& more_style = Html());
// The station's name as the pages show it, from the settings' code page 866
// text; a station without one is "Station statistics".
Html StationName(std::string_view cp866);
// "Made by" the program and its version, as a footer begins.
Html MadeBy();
// The footer that ends every page of the archive's figures, and the page.
Html PageFooter();
// The station's name as the page's heading, and its address and sysop
// (UTF-8, each left out when empty) in the line below.
Html StationHeading(const Html& name, std::string_view address, std::string_view sysop);

}  // namespace qv
