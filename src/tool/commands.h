#pragma once
#include <QStringList>
#include <vector>

namespace xq::tool {

// One xqtool subcommand: its name, its one-line usage and what it runs.
// run() gets the arguments after the name and returns the exit status;
// it prints its own message on failure.
struct Command {
    const char *name;
    const char *usage;
    int (*run)(const QStringList &args);
};

// Each subsystem contributes its commands from a file of its own.
std::vector<Command> imagingCommands();
std::vector<Command> cipherCommands();
std::vector<Command> templateCommands();
std::vector<Command> frameCommands();
std::vector<Command> printCommands();
std::vector<Command> pinCommands();

// Prints "usage: xqtool <usage>" to standard error and returns 2.
int usage(const Command &command);
// Prints "xqtool: <message>" to standard error and returns 1.
int fail(const QString &message);
// Points the program files (settings aside) at the program folder `folder`
// named on the command line; false when it is not a folder.
bool useProgramFolder(const QString &folder);

} // namespace xq::tool
