#include "tool/commands.h"

namespace xq::tool {

std::vector<Command> cipherCommands()
{
    return {};
}

} // namespace xq::tool
