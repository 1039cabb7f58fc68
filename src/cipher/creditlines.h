#pragma once
#include <QStringList>

namespace xq {

// The main screen's three credit lines, unpacked from their stored cipher text.
QStringList creditLines();

} // namespace xq
