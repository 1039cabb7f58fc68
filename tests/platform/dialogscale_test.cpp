#include "platform/prompts.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

// This program runs on an X display with QT_SCALE_FACTOR=1.8, as a kiosk on
// a 1920 x 1080 display does, in a desktop session that lends the program
// its own dialogs (XDG_CURRENT_DESKTOP=GNOME loads Qt's GTK theme).

namespace xq {
namespace {

struct Shown {
    bool byQt = false; // drawn by the program in a window of its own
    qreal ratio = 0;   // display pixels per unit
};

// What the dialog `ask` opens looks like while it is up; it is then cancelled.
Shown whileShown(const std::function<void()> &ask)
{
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        QDialog *dialog = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(window); d && d->isVisible())
                dialog = d;
        ASSERT_NE(dialog, nullptr);
        shown.byQt = dialog->windowHandle() && dialog->windowHandle()->isVisible();
        shown.ratio = dialog->devicePixelRatioF();
        dialog->reject();
    });
    ask();
    return shown;
}

// The file, font and colour dialogs are drawn at the screens' scale, like
// the message boxes: none is a desktop's own dialog at the desktop's size.
TEST(DialogsAtScale, DialogsAreTheProgramsOwnAtTheScreensScale)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display";
    const struct {
        const char *name;
        std::function<void()> ask;
    } cases[] = {
        {"message", [] { showMessage(nullptr, QStringLiteral("相片保存失败")); }},
        {"file", [] { prompts().fileDialog(nullptr, FileQuestion{}); }},
        {"font",
         [] {
             QFont font;
             prompts().fontDialog(nullptr, &font);
         }},
        {"colour", [] { prompts().colorDialog(nullptr, Qt::red, Qt::white); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Shown shown = whileShown(c.ask);
        EXPECT_TRUE(shown.byQt) << "a dialog the desktop draws at its own size";
        EXPECT_EQ(qRound(shown.ratio * 10), 18);
    }
}

} // namespace
} // namespace xq
