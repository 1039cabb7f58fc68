/*
 * Answers --help, -h and --version only as the first argument, printing to standard output.
 */
#include "platform/commandline.h"

#include <cstdio>
#include <cstring>

namespace xq {

bool answerStandardOption(int argc, char **argv, const QString &usage)
{
    if (argc < 2)
        return false;
    const char *option = argv[1];
    if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
        std::fputs(usage.toLocal8Bit().constData(), stdout);
        return true;
    }
    if (std::strcmp(option, "--version") == 0) {
        // The name is argv[0] after its last slash, e.g. /opt/bin/tool gives tool.
        const char *slash = std::strrchr(argv[0], '/');
        std::printf("%s %s\n", slash ? slash + 1 : argv[0], XQ_VERSION);
        return true;
    }
    return false;
}

} // namespace xq
