#include "compose/frmxqpai.h"
#include "frames/frmxksel.h"
#include "platform/fonts.h"
#include "platform/language.h"
#include "print/frmprint2.h"
#include "shell/appstate.h"
#include "shell/frmabout.h"
#include "shell/frmsplash.h"
#include "shell/screens.h"
#include "shell/startup.h"
#include "templates/templatescreens.h"

#include <QApplication>

// xingqu's start-up: one copy per program folder, the shared state, the
// splash screen, then the main screen shown disabled until the splash hands
// over two seconds later.
int main(int argc, char **argv)
{
    xq::catchTerminationSignals();
    QApplication app(argc, argv);
    // No application display name: the platform would append it to every
    // window title, and message boxes carry exactly their own titles.
    const auto instance = xq::acquireSingleInstance();
    if (!instance)
        return 0;
    xq::installFontSubstitutes();
    xq::installChineseTranslations();
    xq::quitOnTerminationSignals();
    xq::prepareSharedState();
    xq::registerTemplateScreens();
    xq::registerFrameScreens();
    xq::registerPrintScreen();

    auto *splash = new xq::frmSplash;
    splash->show();
    QApplication::processEvents();

    xq::appState().CurTemplateId = 0;
    xq::frmXqpai main;
    xq::setMainScreen(&main);
    main.show();
    main.activateWindow(); // its activation lays out the idle screen
    main.setEnabled(false);
    QApplication::processEvents();

    splash->startHandOver(&main);
    return app.exec();
}
