#pragma once
#include <QList>
#include <QObject>
#include <QStringList>

class QLabel;
class QScrollBar;
class QWidget;

namespace xq {

class frmXKSel;
class LQCommand;

// The grid view of the frame selection: every frame of a category as an
// 84 x 64 thumbnail, seven to a row, over the template, with a pad over the
// preview column holding the scroll bar, the counter and the way back.
class FrameGrid : public QObject {
    Q_OBJECT
public:
    explicit FrameGrid(frmXKSel &screen);

    QWidget *picXKBox;    // clips the grid
    QWidget *picXKBoxIN;  // carries the thumbnails; moved up to scroll
    QList<QLabel *> imgList;
    QStringList imgListTags; // the full path of the frame of each thumbnail
    QWidget *picRPad;
    QScrollBar *vsList;
    QLabel *Label1;
    QLabel *lblNum;       // the counter
    LQCommand *cmdSwitchView;

    // Opens the grid of the category named `category`: lists it (also into
    // the previews), makes the missing list thumbnails and lays them out.
    // A thumbnail that cannot be made or read stops the filling with a
    // message; the thumbnails laid out so far stay.
    void cmdTypeSel_Click(const QString &category);
    // Puts the frame of thumbnail `index` into the selected slot.
    void imgList_Click(int index);
    void cmdSwitchView_Click();

    int counter() const;
    void setCounter(int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearThumbnails();
    void fill(const QString &folder);
    // The rest of a pick once the selected slot has taken the frame.
    void frameTaken(const QString &frame);

    frmXKSel &screen_;
};

} // namespace xq
