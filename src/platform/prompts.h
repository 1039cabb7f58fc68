#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>

class QFont;
class QWidget;

namespace xq {

// Everything a file dialog is asked to show.
struct FileQuestion {
    bool save = false;            // save dialog (any name) or open dialog (an existing file)
    bool confirmOverwrite = true; // a save dialog asks before an existing file is chosen
    QString title;
    QString filter;   // pairs of description and patterns separated by "|", e.g. "*.aes|*.aes|*.*|*.*"
    QString fileName; // proposed name, may be empty
    QString folder;   // where to start, may be empty
};

// Every question or dialog a screen puts to the user goes through here, so
// screens can be driven by tests without a display. The dialogs' defaults
// here answer as a cancelled dialog does.
class Prompts {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    // YesNo is the question asked before something is deleted or discarded:
    // 否 is the default button and Esc answers 否, so a stray Enter or Esc
    // loses nothing.
    enum class Buttons { Ok, OkCancel, YesNo };
    enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

    virtual ~Prompts() = default;
    virtual int message(QWidget *owner, const QString &text, const QString &title, Icon icon,
                        Buttons buttons) = 0;

    // Returns the chosen path, or empty text when the user cancels.
    virtual QString fileDialog(QWidget *owner, const FileQuestion &question);

    // Starts at *font; when the user confirms, *font becomes the choice and
    // the answer is true.
    virtual bool fontDialog(QWidget *owner, QFont *font);

    // Starts at `initial` with all custom colours set to `customColor`, so
    // nothing of an earlier call shows. Returns an invalid colour on cancel.
    virtual QColor colorDialog(QWidget *owner, const QColor &initial, const QColor &customColor);

    // A one-line text question; returns the text typed, or empty text when
    // the user cancels.
    virtual QString inputBox(QWidget *owner, const QString &prompt, const QString &title,
                             const QString &defaultText);
};

void setPrompts(std::unique_ptr<Prompts> prompts);
Prompts &prompts();

// The file dialog every screen asks through. A save dialog's answer that
// would replace one of the studio's own files (isStudioFile) is refused: the
// user is told so and the answer is empty, as after a cancel.
QString askForFile(QWidget *owner, const FileQuestion &question);

// Shorthand for a plain message with an OK button.
void showMessage(QWidget *owner, const QString &text, const QString &title = QString(),
                 Prompts::Icon icon = Prompts::Icon::Information);

// Asks 是/否 before something is deleted or discarded (否 the default);
// true only when the user answered 是.
bool askBeforeLosing(QWidget *owner, const QString &text, const QString &title);

// While an object of this class lives, nobody is in front of the screen: a
// booth left alone goes back to its start through the screens' own cancels.
// askBeforeLosing then asks no one and answers 是, as a customer who walked
// away has (shots stay in their set whatever is answered; unsaved edits go);
// the log keeps each question. Only a cancel may run under it, never a
// deletion.
class UnattendedAnswers {
public:
    UnattendedAnswers();
    ~UnattendedAnswers();
    UnattendedAnswers(const UnattendedAnswers &) = delete;
    UnattendedAnswers &operator=(const UnattendedAnswers &) = delete;
};

// A "|" filter as the file dialog lists it: "desc|*.a;*.b" becomes
// "desc (*.a *.b)"; "*.*" matches every file, also one without a dot. A filter
// without a whole pair lists every file.
QStringList dialogNameFilters(const QString &filter);

} // namespace xq
