/*
 * The pin command sets the operator PIN from one line of standard input, or clears it with
 * --clear. Input from a terminal is read with echo turned off, and the terminal's settings are
 * restored afterwards. The PIN must pass a digits-only check and validOperatorPin before
 * setOperatorPin stores it.
 */
#include "tool/commands.h"

#include "platform/operatorpin.h"

#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace xq::tool {
namespace {

int setPin(const QStringList &args);

const Command kPin{"pin", "pin [--clear]   (the new PIN, 4 to 12 digits, on standard input)", setPin};

// One line from standard input; typed at a terminal, it is not echoed.
QString readPinLine()
{
    termios saved{};
    // Echo is switched off only when stdin is a terminal whose settings could be read. Piped input
    // gets no prompt and no change.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        std::fputs("operator PIN: ", stderr);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // A newline is printed because the Enter the user pressed was not echoed.
        std::fputs("\n", stderr);
    }
    return line.trimmed();
}

int setPin(const QStringList &args)
{
    // Only the single argument --clear clears the PIN; --clear followed by anything else falls
    // through to usage.
    if (args == QStringList{QStringLiteral("--clear")}) {
        if (!setOperatorPin(QString()))
            return fail(QStringLiteral("the settings could not be written"));
        std::puts("operator PIN cleared");
        return 0;
    }
    if (!args.isEmpty())
        return usage(kPin);
    const QString pin = readPinLine();
    if (pin.isEmpty())
        return fail(QStringLiteral("no PIN on standard input"));
    // Digits are checked first for the sharper message. "12a4" gives "digits only", while "123"
    // passes here and fails the 4-to-12 check.
    for (QChar c : pin)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return fail(QStringLiteral("a PIN has digits only"));
    if (!validOperatorPin(pin))
        return fail(QStringLiteral("a PIN has 4 to 12 digits"));
    if (!setOperatorPin(pin))
        return fail(QStringLiteral("the settings could not be written"));
    std::puts("operator PIN set (stored as a salted hash)");
    return 0;
}

} // namespace

std::vector<Command> pinCommands()
{
    return {kPin};
}

} // namespace xq::tool
