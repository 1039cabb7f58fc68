#pragma once
#include <QString>
#include <memory>

class QWidget;

namespace xq {

// Every question or message a screen puts to the user goes through here, so
// screens can be driven by tests without a display. Further dialogs (files,
// fonts, colours, input box) join this interface as the screens need them.
class Prompts {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, OkCancel, YesNo };
    enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

    virtual ~Prompts() = default;
    virtual int message(QWidget *owner, const QString &text, const QString &title, Icon icon,
                        Buttons buttons) = 0;

    // A file dialog: open (an existing file) or save (asks before replacing
    // a file). `filter` is pairs of description and patterns separated by
    // "|", e.g. "*.aes|*.aes|*.*|*.*"; `fileName` the proposed name, `folder`
    // where to start (either may be empty). Returns the chosen path, or empty
    // text when the user cancels; a stand-in without files cancels.
    virtual QString fileDialog(QWidget *owner, bool save, const QString &title, const QString &filter,
                               const QString &fileName, const QString &folder);
};

void setPrompts(std::unique_ptr<Prompts> prompts);
Prompts &prompts();

// Shorthand for a plain message with an OK button.
void showMessage(QWidget *owner, const QString &text, const QString &title = QString(),
                 Prompts::Icon icon = Prompts::Icon::Information);

} // namespace xq
