#include "tool/commands.h"

namespace xq::tool {

std::vector<Command> imagingCommands()
{
    return {};
}

} // namespace xq::tool
