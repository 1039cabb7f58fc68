/*
 * Routes every question a screen puts to the user through one replaceable Prompts object held in a
 * seam. The seam's default builds WidgetPrompts, whose dialogs are Qt widgets and never the
 * desktop's native ones. The base class's dialog methods answer as a cancelled dialog does, so a
 * replacement need only implement message. askForFile, showMessage and askBeforeLosing wrap
 * prompts() for screens, and askBeforeLosing answers yes without asking while any
 * UnattendedAnswers object lives, counted in a file-wide depth. dialogNameFilters turns a "|"
 * filter into the list the file dialog shows.
 */
#include "platform/prompts.h"

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/seam.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace xq {
namespace {

// Every dialog is Qt's own, never one a desktop session lends (a GTK
// desktop's font, colour and file choosers): those are drawn at the
// desktop's size whatever scale the screens are drawn at, in the desktop's
// language, and out of reach of the keypad's rules.
class WidgetPrompts final : public Prompts {
public:
    // Maps Icon and Buttons onto a QMessageBox and returns an Answer value; Cancel, and any other
    // result exec gives, comes back as AnswerCancel.
    int message(QWidget *owner, const QString &text, const QString &title, Icon icon,
                Buttons buttons) override
    {
        QMessageBox box(owner);
        box.setText(text);
        box.setWindowTitle(title);
        switch (icon) {
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::None: break;
        }
        switch (buttons) {
        case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // No is both the default and the escape button, so Enter or Esc without a choice
            // answers AnswerNo.
            box.setDefaultButton(QMessageBox::No);
            box.setEscapeButton(QMessageBox::No);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Ok: return AnswerOk;
        case QMessageBox::Yes: return AnswerYes;
        case QMessageBox::No: return AnswerNo;
        default: return AnswerCancel;
        }
    }

    QString fileDialog(QWidget *owner, const FileQuestion &question) override
    {
        QFileDialog dialog(owner, question.title, question.folder);
        dialog.setAcceptMode(question.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(question.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // The overwrite question is switched off only when confirmOverwrite is false; it has no
        // effect on an open dialog.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !question.confirmOverwrite);
        // Choosing a file to read is no occasion to rename or delete one.
        dialog.setOption(QFileDialog::ReadOnly, !question.save);
        dialog.setNameFilters(dialogNameFilters(question.filter));
        if (!question.fileName.isEmpty())
            dialog.selectFile(question.fileName);
        // An accepted dialog with no selection counts as a cancel; both file modes allow one file,
        // so only the first selection is used.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }

    bool fontDialog(QWidget *owner, QFont *font) override
    {
        // The caller's font seeds the dialog and receives the choice, and it is left untouched on
        // cancel.
        bool confirmed = false;
        const QFont chosen =
            QFontDialog::getFont(&confirmed, *font, owner, QString(), QFontDialog::DontUseNativeDialog);
        if (confirmed)
            *font = chosen;
        return confirmed;
    }

    QColor colorDialog(QWidget *owner, const QColor &initial, const QColor &customColor) override
    {
        // QColorDialog's custom colours are shared by every dialog in the process, so each slot is
        // overwritten before the dialog opens.
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, customColor);
        QColorDialog dialog(initial, owner);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        // Cancel yields a default-constructed, invalid QColor.
        if (dialog.exec() != QDialog::Accepted)
            return QColor();
        return dialog.selectedColor();
    }

    QString inputBox(QWidget *owner, const QString &prompt, const QString &title,
                     const QString &defaultText) override
    {
        // getText takes the title before the label, the reverse of this method's parameter order,
        // and returns empty text on cancel.
        return QInputDialog::getText(owner, title, prompt, QLineEdit::Normal, defaultText);
    }
};

// Number of live UnattendedAnswers objects; they may nest, and answers stay unattended until the
// last one ends.
int unattendedDepth = 0;

// The seam's fallback makes a WidgetPrompts; setPrompts replaces it, for example with a test
// double.
constinit Seam<Prompts> promptsSeam([]() -> std::unique_ptr<Prompts> { return std::make_unique<WidgetPrompts>(); });

} // namespace

// Base fallbacks answer like a cancelled dialog, so a Prompts that overrides only message sees
// every other dialog cancelled.
QString Prompts::fileDialog(QWidget *, const FileQuestion &)
{
    return QString();
}

bool Prompts::fontDialog(QWidget *, QFont *)
{
    return false;
}

QColor Prompts::colorDialog(QWidget *, const QColor &, const QColor &)
{
    return QColor();
}

QString Prompts::inputBox(QWidget *, const QString &, const QString &, const QString &)
{
    return QString();
}

UnattendedAnswers::UnattendedAnswers()
{
    ++unattendedDepth;
}

UnattendedAnswers::~UnattendedAnswers()
{
    --unattendedDepth;
}

bool askBeforeLosing(QWidget *owner, const QString &text, const QString &title)
{
    if (unattendedDepth > 0) {
        // CRLF in the question becomes a space so the logged question stays on one line; the copy
        // is needed because replace changes the string in place.
        logWarning(QStringLiteral("nobody at the booth: answered yes to \"%1\"").arg(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
        return true;
    }
    // Only AnswerYes counts; No, or any other answer a replacement Prompts returns, keeps the
    // data.
    return prompts().message(owner, text, title, Prompts::Icon::Question, Prompts::Buttons::YesNo) ==
           Prompts::AnswerYes;
}

QStringList dialogNameFilters(const QString &filter)
{
    // "Images|*.png; *.jpg|*.*|*.*" splits into four parts and gives "Images (*.png *.jpg)" and
    // "*.* (*)"; a trailing description without patterns is dropped by the loop bound.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        }
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    // An empty or pair-less filter still offers one entry that matches every file.
    if (filters.isEmpty())
        filters << QStringLiteral("*.* (*)");
    return filters;
}

void setPrompts(std::unique_ptr<Prompts> p)
{
    promptsSeam.set(std::move(p));
}

Prompts &prompts()
{
    return promptsSeam.get();
}

QString askForFile(QWidget *owner, const FileQuestion &question)
{
    const QString chosen = prompts().fileDialog(owner, question);
    // Open dialogs, and save answers isStudioFile does not claim, pass through unchanged.
    if (!question.save || !isStudioFile(chosen))
        return chosen;
    logWarning(QStringLiteral("refused to save over the studio's own file %1").arg(chosen));
    // The user is told, and the empty answer lets callers handle it exactly like a cancel.
    showMessage(owner, QStringLiteral("这是本程序自己的文件，不能用来保存。\r\n请换一个文件夹或文件名。"),
                QStringLiteral("错误"), Prompts::Icon::Warning);
    return QString();
}

void showMessage(QWidget *owner, const QString &text, const QString &title, Prompts::Icon icon)
{
    // The answer is discarded because an OK-only box has nothing to decide.
    prompts().message(owner, text, title, icon, Prompts::Buttons::Ok);
}

} // namespace xq
