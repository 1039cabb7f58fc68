#pragma once
#include "templates/templatedb.h"

#include <QList>
#include <QPixmap>
#include <QRect>

class QKeyEvent;
class QLabel;
class QWidget;

namespace xq {

class LQCommand;

// The template area of the selection and manager screens: the canvas picMB
// with one image per slot (imgXK), and the list of templates the screen pages
// through in database order.
class TemplateBrowser {
public:
    // Makes picMB on `screen` with the designed, empty imgXK(0); the paging
    // buttons are enabled or disabled by ShowTemplate.
    TemplateBrowser(QWidget *screen, LQCommand *previous, LQCommand *next);

    // Reads the template ids and shows the first template. With no template
    // it shows the warning, with a busy or unreadable database a message that
    // says so; either way ShownTemplateId becomes 0 and it returns false; the
    // canvas keeps what it showed.
    bool LoadTemplateList();

    // Draws template `id` full size, the placeholder picture in every slot.
    // A template that cannot be read or is broken is reported; ShownSlots is
    // then empty.
    void ShowTemplate(int id);
    void ShowNext();
    void ShowPrevious();
    // Left and Right (keypad 4 and 6) page as the enabled 上一个 and 下一个 do,
    // wherever the focus is; true when the key was one of them.
    bool pageKey(const QKeyEvent *event);

    // Drops every slot image but imgXK(0) and the record set held.
    void unload();

    QWidget *picMB;
    QList<QLabel *> imgXK;
    QList<int> TemplateIds;
    int ShownTemplateId = 0;
    QList<QRect> ShownSlots; // of the shown template, canvas pixels
    RecordSetPtr records; // the last record set read, held until replaced

private:
    QLabel *newSlotImage();
    void warn(const QString &text);
    void removeExtraSlots();

    QWidget *screen_;
    LQCommand *previous_;
    LQCommand *next_;
    QPixmap placeholder_;
};

} // namespace xq
