#include "platform/prompts.h"

#include <QMessageBox>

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
};

std::unique_ptr<Prompts> &promptsSlot()
{
    static std::unique_ptr<Prompts> p;
    return p;
}

} // namespace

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
