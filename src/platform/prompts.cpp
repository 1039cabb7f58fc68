#include "platform/prompts.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace xq {
namespace {

class WidgetPrompts final : public Prompts {
public:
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
        case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        }
        switch (box.exec()) {
        case QMessageBox::Ok: return AnswerOk;
        case QMessageBox::Yes: return AnswerYes;
        case QMessageBox::No: return AnswerNo;
        default: return AnswerCancel;
        }
    }

    QString fileDialog(QWidget *owner, bool save, const QString &title, const QString &filter,
                       const QString &fileName, const QString &folder) override
    {
        QFileDialog dialog(owner, title, folder);
        dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilters(nameFilters(filter));
        if (!fileName.isEmpty())
            dialog.selectFile(fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }

private:
    // "desc|*.a;*.b|..." into Qt's "desc (*.a *.b)" entries. "*.*" means every
    // file, also those without a dot.
    static QStringList nameFilters(const QString &filter)
    {
        const QStringList parts = filter.split(QLatin1Char('|'));
        QStringList filters;
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (QString &p : patterns)
                if (p.trimmed() == QLatin1String("*.*"))
                    p = QStringLiteral("*");
            filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        }
        if (filters.isEmpty())
            filters << QStringLiteral("*.* (*)");
        return filters;
    }
};

std::unique_ptr<Prompts> &promptsSlot()
{
    static std::unique_ptr<Prompts> p;
    return p;
}

} // namespace

QString Prompts::fileDialog(QWidget *, bool, const QString &, const QString &, const QString &, const QString &)
{
    return QString();
}

void setPrompts(std::unique_ptr<Prompts> p)
{
    promptsSlot() = std::move(p);
}

Prompts &prompts()
{
    auto &slot = promptsSlot();
    if (!slot)
        slot = std::make_unique<WidgetPrompts>();
    return *slot;
}

void showMessage(QWidget *owner, const QString &text, const QString &title, Prompts::Icon icon)
{
    prompts().message(owner, text, title, icon, Prompts::Buttons::Ok);
}

} // namespace xq
