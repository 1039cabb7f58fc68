#include "tool/commands.h"

#include "platform/commandline.h"
#include "platform/log.h"
#include "platform/paths.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <sys/stat.h>

int main(int argc, char **argv)
{
    using namespace xq::tool;
    // Besides the modes the studio's writers set: what a library makes on
    // its own (Qt's lock and cache files) is not for other users either.
    ::umask(077);
    // Picture code needs the GUI library but never a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Every failure is printed once by the command itself; the log file
    // still records the failed writes.
    xq::echoLogToStandardError(false);

    std::vector<Command> commands;
    for (auto group : {imagingCommands, cipherCommands, templateCommands, frameCommands, printCommands, pinCommands})
        for (const Command &c : group())
            commands.push_back(c);

    QString usage = QStringLiteral("usage: xqtool COMMAND ARGS...\ncommands:\n");
    for (const Command &c : commands)
        usage += QStringLiteral("  xqtool %1\n").arg(QString::fromUtf8(c.usage));
    if (xq::answerStandardOption(argc, argv, usage))
        return 0;
    // Commands that need no program folder work without one.
    QString error;
    if (!xq::prepareProgramFolder(&error))
        xq::logWarning(QStringLiteral("program folder not prepared: %1").arg(error));

    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty()) {
        const QString name = args.takeFirst();
        for (const Command &c : commands)
            if (name == QLatin1String(c.name))
                return c.run(args);
    }
    std::fputs(usage.toLocal8Bit().constData(), stderr);
    return 2;
}
