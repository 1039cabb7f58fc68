/*
 * Shows stored templates on a canvas and pages through them: LoadTemplateList reads the template
 * ids, ShowTemplate draws one template's slots as placeholder images, and ShowNext and
 * ShowPrevious step through the id list. Slot image 0 is created once and kept; further images are
 * created as a template needs them and deleted at the start of each ShowTemplate and by unload.
 * The previous and next buttons belong to the screen; the browser enables them and emits their
 * Click from pageKey.
 */
#include "templates/templatebrowser.h"

#include "controls/lqcommand.h"
#include "platform/prompts.h"
#include "templates/screenparts.h"

#include <QKeyEvent>
#include <QLabel>

namespace xq {

TemplateBrowser::TemplateBrowser(QWidget *screen, LQCommand *previous, LQCommand *next)
    : picMB(makeCanvas(screen)), screen_(screen), previous_(previous), next_(next),
      placeholder_(QStringLiteral(":/compose/idle")) // the main screen's idle picture
{
    imgXK.append(newSlotImage());
    // Geometry for image 0 until a template is shown: 322 × 242 at (4, 4).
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

void TemplateBrowser::warn(const QString &text)
{
    prompts().message(screen_, text, QStringLiteral("错误"), Prompts::Icon::Warning, Prompts::Buttons::Ok);
}

bool TemplateBrowser::LoadTemplateList()
{
    QString status;
    SqlFailure failure;
    TemplateIds.clear();
    records = RunSql(QStringLiteral("select mb_id from mb"), status, failure);
    if (records)
        for (records->moveFirst(); !records->eof(); records->moveNext())
            TemplateIds.append(records->field(0).toInt());
    if (TemplateIds.isEmpty()) {
        ShownTemplateId = 0;
        // Only a database that answered with no rows means there are no
        // templates; a busy or unreadable one must not send the user to
        // reinstall.
        if (records)
            warn(noTemplateMessage());
        else
            warn(failure == SqlFailure::Busy ? templateDbBusyMessage() : templateDbErrorMessage(status));
        return false;
    }
    ShownTemplateId = TemplateIds.first();
    ShowTemplate(ShownTemplateId);
    return true;
}

void TemplateBrowser::ShowTemplate(int id)
{
    imgXK[0]->clear();
    // Only image 0 is left, with the placeholder at its last geometry, so a template that fails to
    // read shows that image rather than the previous template's slots.
    removeExtraSlots();
    imgXK[0]->setPixmap(placeholder_);

    QString error;
    SqlFailure failure;
    ShownSlots.clear();
    if (!ReadTemplateSlots(id, ShownSlots, error, failure))
        warn(error);
    // Images are only added here; the extra ones were removed above, so afterwards there is one
    // image per slot, and image 0 even for an empty list.
    while (imgXK.size() < ShownSlots.size())
        imgXK.append(newSlotImage());
    // Slots are stored for a 640-wide canvas; scale maps them to picMB's width, 1.0 on the
    // standard 640 canvas.
    const double scale = picMB->width() / 640.0;
    for (qsizetype k = 0; k < ShownSlots.size(); ++k) {
        const QRect &slot = ShownSlots[k];
        imgXK[k]->setGeometry(qRound(slot.x() * scale), qRound(slot.y() * scale), qRound(slot.width() * scale),
                              qRound(slot.height() * scale));
        imgXK[k]->setPixmap(placeholder_);
        imgXK[k]->show();
        imgXK[k]->raise();
    }

    // The last id disables next and the first disables previous; with an empty list both stay
    // enabled.
    next_->setEnabled(TemplateIds.isEmpty() || ShownTemplateId != TemplateIds.last());
    previous_->setEnabled(TemplateIds.isEmpty() || ShownTemplateId != TemplateIds.first());
}

void TemplateBrowser::ShowNext()
{
    const qsizetype p = TemplateIds.indexOf(ShownTemplateId);
    // Past the last id, or with an id not in the list, the same template is drawn again.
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

bool TemplateBrowser::pageKey(const QKeyEvent *event)
{
    LQCommand *button = event->key() == Qt::Key_Left ? previous_ : event->key() == Qt::Key_Right ? next_ : nullptr;
    if (!button)
        return false;
    // A disabled button still swallows its key.
    if (button->isEnabled())
        emit button->Click();
    return true;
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
    // Releasing the record set frees the rows last read into it.
    records.reset();
}

} // namespace xq
