#pragma once
#include <QString>

namespace xq {

// One line for the operator on standard error.
void logWarning(const QString &text);

} // namespace xq
