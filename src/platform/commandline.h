#pragma once
#include <QString>

namespace xq {

// The options every program answers before it does anything else:
// "--help" or "-h" prints `usage` and "--version" the program's name and
// version, both on standard output. Returns true when one of them was the
// first argument; the program then ends with status 0.
bool answerStandardOption(int argc, char **argv, const QString &usage);

} // namespace xq
