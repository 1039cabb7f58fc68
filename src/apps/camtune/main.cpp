#include "camtune/frmmain.h"
#include "platform/commandline.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "platform/operatorpin.h"
#include "platform/paths.h"
#include "shell/operatorlock.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <cstring>
#include <sys/stat.h>

namespace {

// How long "unload" keeps trying to delete a manager.exe that will not go.
constexpr int kUnloadPatienceMs = 5000;

// "camtune unload": deletes manager.exe from the program folder while it is
// there, letting pending events run in between, and ends without a window.
// A file that cannot be deleted is given up after a few seconds.
int unload(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString manager = xq::programFile(QStringLiteral("manager.exe"));
    const QDeadlineTimer patience(kUnloadPatienceMs);
    while (QFile::exists(manager)) {
        if (!QFile::remove(manager) && patience.hasExpired()) {
            xq::logWarning(QStringLiteral("cannot delete %1").arg(manager));
            return 1;
        }
        QCoreApplication::processEvents();
        if (QFile::exists(manager))
            QThread::msleep(50);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Besides the modes the studio's writers set: what a library makes on
    // its own (Qt's lock and cache files) is not for other users either.
    ::umask(077);
    if (xq::answerStandardOption(argc, argv,
                                 QStringLiteral("usage: camtune [unload]\n"
                                                "Shows the camera, sets its format and picture controls and picks the\n"
                                                "studio's skin. \"unload\" deletes manager.exe from the program folder.\n")))
        return 0;
    // Only the whole argument text "unload", exactly, selects the removal.
    if (argc == 2 && std::strcmp(argv[1], "unload") == 0)
        return unload(argc, argv);
    QApplication app(argc, argv);
    QString error;
    if (!xq::prepareProgramFolder(&error))
        xq::logWarning(QStringLiteral("program folder not prepared: %1").arg(error));
    xq::makeStudioFilesPrivate();
    xq::installFontSubstitutes();
    xq::hashClearOperatorPin();
    xq::frmMain screen;
    // A kiosk's camera settings are the operator's: with a PIN set, the
    // screen shows only after it, and a cancelled prompt ends the program.
    xq::asOperator(nullptr, [&screen] { screen.show(); }, [] { QCoreApplication::quit(); });
    return app.exec();
}
