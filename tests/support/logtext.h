#pragma once
#include <QByteArray>

namespace xq::test {

// Everything the operator's log holds now; a test notes its size before the
// step it checks and looks only at what came after.
QByteArray logText();

} // namespace xq::test
