#pragma once

namespace xq {

// Registers the template selection, designer and manager screens with the
// screen table, so the main screen can open them.
void registerTemplateScreens();

} // namespace xq
