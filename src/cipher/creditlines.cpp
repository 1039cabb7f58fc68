#include "cipher/creditlines.h"

namespace xq {

// Stand-in until the cipher screen lands.
QStringList creditLines()
{
    return {QString(), QString(), QString()};
}

} // namespace xq
