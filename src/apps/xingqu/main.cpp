#include "apps/xingqu/studioscreens.h"
#include "compose/frmxqpai.h"
#include "platform/commandline.h"
#include "platform/displayscale.h"
#include "platform/fonts.h"
#include "platform/heap.h"
#include "platform/kiosk.h"
#include "platform/log.h"
#include "platform/operatorpin.h"
#include "platform/paths.h"
#include "platform/language.h"
#include "shell/appstate.h"
#include "shell/backdrop.h"
#include "shell/frmabout.h"
#include "shell/frmsplash.h"
#include "shell/operatorlock.h"
#include "shell/idlereturn.h"
#include "shell/screens.h"
#include "shell/skins.h"
#include "shell/startup.h"
#include "share/shareserver.h"

#include <QApplication>
#include <QPixmapCache>
#include <cstdio>
#include <sys/stat.h>

// xingqu's start-up: one copy per program folder, the shared state, the
// splash screen, then the main screen shown disabled until the splash hands
// over two seconds later.
int main(int argc, char **argv)
{
    // Besides the modes the studio's writers set: what a library makes on
    // its own (Qt's lock and cache files) is not for other users either.
    ::umask(077);
    xq::mapLargeBlocks();
    xq::catchTerminationSignals();
    if (xq::answerStandardOption(argc, argv,
                                 QStringLiteral("usage: xingqu [--kiosk]\n"
                                                "The photo-sticker studio. Its data lives in the program folder: beside\n"
                                                "the program when that folder is writable, else ~/.local/share/xqpai.\n"
                                                "XQPAI_HOME names another program folder; XQPAI_CAMERA picks the camera\n"
                                                "(test, test:WxH, file:PATH, none).\n"
                                                "--kiosk runs it as a shop's booth (as kiosk=1 in the settings).\n")))
        return 0;
    xq::takeKioskOption(argc, argv);
    xq::prepareDisplayScale();
    QApplication app(argc, argv);
    // The style keeps the pictures of its controls in the shared pixmap
    // cache under names made from each screen's palette, so no later screen
    // reuses them, and Qt 6.4's cache never forgets the name of a picture it
    // has dropped: every screen shown added a few kilobytes of names for
    // good, megabytes over a day at the booth. With no room the cache keeps
    // no picture and no name; the style draws its few plain controls each
    // time instead.
    QPixmapCache::setCacheLimit(0);
    // No application display name: the platform would append it to every
    // window title, and message boxes carry exactly their own titles.
    QString error;
    if (!xq::prepareProgramFolder(&error))
        xq::logWarning(QStringLiteral("program folder not prepared: %1").arg(error));
    const auto instance = xq::acquireSingleInstance();
    if (!instance) {
        std::fputs("xingqu: the studio is already running\n", stderr);
        return 0;
    }
    xq::installFontSubstitutes();
    xq::installChineseTranslations();
    xq::quitOnTerminationSignals();
    xq::hashClearOperatorPin();
    xq::setOperatorQuit([] { QCoreApplication::quit(); });
    xq::prepareSharedState();
    xq::registerTemplateScreens();
    xq::registerFrameScreens();
    xq::registerPrintScreen();
    // Off unless the operator turned it on; stopped before the application.
    const auto sharing = xq::startSharing();
    // Shown first, so every screen opens in front of it.
    const auto backdrop = xq::kioskMode() ? xq::showBackdrop(xq::skinEdgeColour(xq::currentSkinId())) : nullptr;

    auto *splash = new xq::frmSplash;
    splash->show();
    QApplication::processEvents();

    xq::appState().CurTemplateId = 0;
    xq::frmXqpai main;
    xq::setMainScreen(&main);
    main.show();
    main.activateWindow(); // its activation lays out the idle screen
    main.setEnabled(false);
    xq::logScreenScale(main.windowHandle());
    QApplication::processEvents();

    splash->startHandOver(&main);
    // A kiosk's booth left alone goes back to its start.
    const auto idleWatch = xq::watchForIdle();
    return app.exec();
}
