#pragma once
#include <QWidget>
#include <functional>

namespace xq {

// xingqu's screens hand over to each other through this table, so a screen
// never needs the class of the next one. The program registers a factory per
// screen at start-up; tests register their own.
enum class ScreenId {
    Main,
    TemplateSelect,
    TemplateDesigner,
    TemplateManager,
    FrameSelect,
    Print,
    About,
};

using ScreenFactory = std::function<QWidget *()>;

void registerScreen(ScreenId id, ScreenFactory factory);
bool hasScreen(ScreenId id);

// Loads a fresh screen (the main screen: the one that lives for the run) and
// shows it without waiting. Returns null when no such screen is registered.
QWidget *showScreen(ScreenId id);

// Whether `window` is one of the operator's screens (the template designer
// and manager) rather than a customer's; known once showScreen showed it.
bool isOperatorScreen(const QWidget *window);

// The main screen, once the program has made it.
QWidget *mainScreen();
void setMainScreen(QWidget *screen);

} // namespace xq
