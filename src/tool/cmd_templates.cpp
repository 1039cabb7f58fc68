#include "tool/commands.h"

namespace xq::tool {

std::vector<Command> templateCommands()
{
    return {};
}

} // namespace xq::tool
