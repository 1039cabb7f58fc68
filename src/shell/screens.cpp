/*
 * Keeps a program-wide table from screen id to factory and one guarded pointer to the main screen,
 * each in a function-local static so it exists on first use. showScreen makes a fresh screen from
 * its factory, sets it to be deleted on close, tags it as an operator's or a customer's, then
 * shows, raises and activates it. The main screen never comes from the table: it is only fetched
 * from the slot that setMainScreen filled.
 */
#include "shell/screens.h"

#include <QHash>
#include <QPointer>

namespace xq {
namespace {

QHash<ScreenId, ScreenFactory> &factories()
{
    static QHash<ScreenId, ScreenFactory> table;
    return table;
}

// The property that marks a screen shown for the operator.
constexpr const char *kOperatorScreen = "xqOperatorScreen";

QPointer<QWidget> &mainSlot()
{
    // QPointer turns null once the main screen is deleted, so mainScreen never returns a dangling
    // pointer.
    static QPointer<QWidget> screen;
    return screen;
}

} // namespace

void registerScreen(ScreenId id, ScreenFactory factory)
{
    // QHash::insert replaces, so a second registration of the same id overrides the first.
    factories().insert(id, std::move(factory));
}

bool hasScreen(ScreenId id)
{
    return factories().contains(id);
}

QWidget *showScreen(ScreenId id)
{
    QWidget *screen = nullptr;
    // Main never reaches the factory table; with the slot empty the result is null and nothing is
    // shown.
    if (id == ScreenId::Main) {
        screen = mainScreen();
    } else if (auto it = factories().find(id); it != factories().end()) {
        screen = (*it)();
        if (screen) {
            screen->setAttribute(Qt::WA_DeleteOnClose);
            screen->setProperty(kOperatorScreen, id == ScreenId::TemplateDesigner || id == ScreenId::TemplateManager);
        }
    }
    if (screen) {
        screen->show();
        screen->raise();
        screen->activateWindow();
    }
    return screen;
}

bool isOperatorScreen(const QWidget *window)
{
    return window && window->property(kOperatorScreen).toBool();
}

QWidget *mainScreen()
{
    return mainSlot();
}

void setMainScreen(QWidget *screen)
{
    mainSlot() = screen;
}

} // namespace xq
