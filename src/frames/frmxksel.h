#pragma once
#include "frames/framelibrary.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace xq {

class FrameGrid;
class LQCommand;

// What can go wrong on the frame selection, as the customer is told it;
// the system's own text goes to the log.
enum class FrameProblem {
    Unreadable,  // a frame or its thumbnail cannot be read or made
    NoMask,      // the mask cannot be written beside the frame
    NoThumbnail, // the pick thumbnail cannot be written beside the frame
    NoPhotoSet,  // the new photo set's folder cannot be made
};

// Frame selection: the chosen template's slots at full size, a frame from
// the frame library put into every slot (from the column of five previews or
// from the grid view), then on OK the main screen prepared for the first shot
// and the photo-set folder made.
class frmXKSel : public QWidget {
    Q_OBJECT
public:
    explicit frmXKSel(QWidget *parent = nullptr);
    ~frmXKSel() override;

    // Template view.
    QWidget *picMB;
    QList<QLabel *> imgXK; // one slot image per slot
    QFrame *shpSel;        // the red selection mark
    QWidget *Picture1;     // the preview column
    std::array<QLabel *, 5> imgYLXK;
    QScrollBar *scrV;
    QComboBox *cobDIR;
    std::array<QLabel *, 5> Label2;
    QLabel *lblKeys; // how the keypad picks a frame
    std::array<QPushButton *, 2> cmdTypeMove;
    std::array<QPushButton *, 5> cmdTypeSel;
    LQCommand *cmdDel;
    LQCommand *cmdOK;
    LQCommand *cmdCancel;
    QLabel *lblTip;
    QFrame *lneProgress;
    FrameGrid *grid; // the grid view laid over the template view

    // Screen state.
    QStringList FrameNames;   // frames of the current category; FrameNames[0] is frame number 1
    int PreviewStart = 1;     // number of the frame in the first preview
    std::array<QString, 5> PreviewFiles;
    int SelectedSlot = 0;
    int CategoryPage = 1;

    // False when the template could not be read; the screen then goes back
    // to the idle main screen as soon as it is shown.
    bool loaded() const { return loaded_; }

    void ScanFrameFolder(const QString &path);
    void ShowPreviews(const QString &path);
    void SelectSlot(int slot, Qt::MouseButton button);
    bool slotHasFrame(int slot) const;
    int slotCount() const { return int(imgXK.size()); }

    // The category list chosen (also done by code): lists the category of
    // the list's text and shows its first previews.
    void cobDIR_Click();
    // Lays the keypad path over the controls as they are now (the grid's
    // thumbnails come and go with its category).
    void updateKeypadPath();
    void cmdTypeMove_Click(int index);
    void cmdDel_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // Preview `index` clicked, or keypad 1 ... 5.
    void imgYLXK_Click(int index);

    // Puts the frame at `framePath` into the selected slot, names its frame
    // and mask files in the shared state, then runs `taken`. A missing mask
    // is made first, off this thread, under the progress line and the wait
    // text: the slot takes the frame once the mask is done. A frame that
    // cannot be read or a mask that cannot be written is reported in a
    // message box and leaves the slot as it was.
    void assignFrame(const QString &framePath, std::function<void()> taken = {});
    // True while a picked frame waits for its mask. Meanwhile the slots stay
    // as they are: picks, slot changes, 删除像框 and OK are not taken, while
    // browsing the frames and the cancel are.
    bool makingMask() const { return pending_.has_value(); }

    // The current category's folder, ending with '/'; empty when the list's
    // text names no category of the frame library.
    QString categoryFolder() const;

    // Tells the customer in a message box what went wrong and what to do,
    // and logs `detail`, the system's text, for the operator.
    void showError(FrameProblem problem, const QString &detail);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool loadTemplate();
    void listCategories();
    void showCategoryPage();
    bool previewKey(const QWidget *target, int key, Qt::KeyboardModifiers modifiers);
    void scrV_Change(int value);
    void leaveForMain();

    // A frame on its way into a slot.
    struct PickedFrame {
        int slot;
        QString framePath;
        QImage picture;
        std::function<void()> taken;
    };
    void takeFrame(PickedFrame frame);
    void showMaskProgress(int column);
    void maskFinished();

    std::vector<QImage> slotFrames_; // the frame picture each slot shows
    std::optional<PickedFrame> pending_; // waiting for its mask
    QFutureWatcher<MaskOutcome> *maskWatcher_;
    bool loaded_ = false;
};

} // namespace xq
