#include "templates/templatebrowser.h"

#include "controls/lqcommand.h"
#include "platform/prompts.h"
#include "templates/screenparts.h"

#include <QLabel>

namespace xq {

TemplateBrowser::TemplateBrowser(QWidget *screen, LQCommand *previous, LQCommand *next)
    : picMB(makeCanvas(screen)), screen_(screen), previous_(previous), next_(next),
      placeholder_(QStringLiteral(":/compose/idle")) // the main screen's idle picture
{
    imgXK.append(newSlotImage());
    imgXK[0]->setGeometry(4, 4, 322, 242);
}

QLabel *TemplateBrowser::newSlotImage()
{
    auto *image = new QLabel(picMB);
    image->setObjectName(QStringLiteral("imgXK_%1").arg(imgXK.size()));
    image->setFrameShape(QFrame::Box);
    image->setLineWidth(1);
    image->setScaledContents(true);
    return image;
}

bool TemplateBrowser::LoadTemplateList()
{
    QString status;
    TemplateIds.clear();
    records = RunSql(QStringLiteral("select mb_id from mb"), status);
    if (records)
        for (records->moveFirst(); !records->eof(); records->moveNext())
            TemplateIds.append(records->field(0).toInt());
    if (TemplateIds.isEmpty()) {
        ShownTemplateId = 0;
        prompts().message(screen_, noTemplateMessage(), QStringLiteral("错误"), Prompts::Icon::Warning,
                          Prompts::Buttons::Ok);
        return false;
    }
    ShownTemplateId = TemplateIds.first();
    ShowTemplate(ShownTemplateId);
    return true;
}

void TemplateBrowser::ShowTemplate(int id)
{
    QString status;
    const QString idText = QString::number(id);
    imgXK[0]->clear();
    records = RunSql(QStringLiteral("select ps_no from mb where mb_id = ") + idText, status);
    const int slotCount = records ? records->field(0).toInt() : 0;

    removeExtraSlots();
    imgXK[0]->setPixmap(placeholder_);
    while (imgXK.size() < slotCount)
        imgXK.append(newSlotImage());

    // One ps row per slot, in slot order; rows the database lacks leave
    // their slot at the size 0.
    records = RunSql(QStringLiteral("select * from ps where mb_id = ") + idText, status);
    if (records)
        records->moveFirst();
    const double scale = picMB->width() / 640.0;
    for (int k = 0; k < slotCount; ++k) {
        const auto column = [&](int c) { return records ? records->field(c).toDouble() * scale : 0.0; };
        imgXK[k]->setGeometry(qRound(column(1)), qRound(column(2)), qRound(column(3)), qRound(column(4)));
        imgXK[k]->setPixmap(placeholder_);
        imgXK[k]->show();
        imgXK[k]->raise();
        if (records)
            records->moveNext();
    }

    next_->setCommandEnabled(TemplateIds.isEmpty() || ShownTemplateId != TemplateIds.last());
    previous_->setCommandEnabled(TemplateIds.isEmpty() || ShownTemplateId != TemplateIds.first());
}

void TemplateBrowser::ShowNext()
{
    const qsizetype p = TemplateIds.indexOf(ShownTemplateId);
    if (p >= 0 && p < TemplateIds.size() - 1)
        ShownTemplateId = TemplateIds[p + 1];
    ShowTemplate(ShownTemplateId);
}

void TemplateBrowser::ShowPrevious()
{
    const qsizetype p = TemplateIds.indexOf(ShownTemplateId);
    if (p > 0)
        ShownTemplateId = TemplateIds[p - 1];
    ShowTemplate(ShownTemplateId);
}

void TemplateBrowser::removeExtraSlots()
{
    while (imgXK.size() > 1) {
        QLabel *image = imgXK.takeLast();
        image->clear();
        delete image;
    }
}

void TemplateBrowser::unload()
{
    removeExtraSlots();
    records.reset();
}

} // namespace xq
