#pragma once

namespace xq {

// The studio's screens in the screen table, each group on its own: the
// program registers them all at start-up, and a test that drives some of the
// real screens registers just those, the way the program does.
void registerTemplateScreens(); // template selection, designer and manager
void registerFrameScreens();    // frame selection, opened by the template selection's OK
void registerPrintScreen();     // print screen: after the last shot, and the history

} // namespace xq
