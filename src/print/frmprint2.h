#pragma once
#include "imaging/clsdib.h"

#include <QImage>
#include <QList>
#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QScrollBar;

namespace xq {

class LQCommand;
class ShareCode;
struct SheetSize;
struct TemplateSlots;

// The print screen: the sheet of one photo set laid out on the printer's
// page, printed, saved, made the wallpaper; single photos retaken or edited;
// in browsing mode the earlier sets listed, opened and deleted.
class frmPrint2 : public QWidget {
    Q_OBJECT
public:
    explicit frmPrint2(QWidget *parent = nullptr);
    ~frmPrint2() override;

    void PrintPic();
    void picSave();
    void picEdit();
    void LayoutPreview();

    int selectedSlot() const { return selectedSlot_; }
    // The last composition (print, save or wallpaper).
    const ClsDIB &canvas() const { return canvas_; }

    // Sheet size and page in twips.
    float SheetWidth = 0;
    float SheetHeight = 0;
    float PageWidth = 0;
    float PageHeight = 0;
    double ZoomOffset = 0;
    double ZoomFactor = 1;
    bool SheetComposed = false;
    int SetTemplateId = 0;
    bool SetMissing = true;

    QWidget *picYL;
    QWidget *picMB;
    QList<QLabel *> imgXK;
    QWidget *shpSel;
    QScrollBar *VS1;
    QGroupBox *Frame1;
    QLabel *Label1;
    QComboBox *cobHisPath;
    QComboBox *Combo1;
    QComboBox *Combo2;
    QComboBox *Combo3;
    std::array<QRadioButton *, 2> Option1;
    LQCommand *cmdReshot;
    LQCommand *cmdWP;
    LQCommand *cmdDel;
    LQCommand *cmdEdit;
    LQCommand *cmdSave;
    LQCommand *cmdPrint;
    LQCommand *cmdCancel;
    LQCommand *cmdViewType;
    QWidget *picTip;
    QLabel *lblJob; // how the last print went
    ShareCode *shareCode; // the shown set's QR code while sharing is on

    // A print is on its way: the print system is asked whether the printer
    // takes a job, or has not yet taken or refused the job.
    bool printing() const { return printing_; }

signals:
    // The print system took the job or refused it; the customer was told.
    // What became of a job it took appears in lblJob later.
    void printFinished();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void load();
    void FillHistory();
    void cobHisPath_Click();
    void cmdDel_Click();
    void Option1_Click(int index);
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void cmdViewType_Click();
    void cmdWP_Click();
    void cmdCancel_Click();
    void retake(int slot);
    // Readies a retake of an empty slot of the set opened from the history;
    // false (nothing changed) for any other slot.
    bool fillFromHistory(int slot);
    // The slot shows its shot.
    bool slotHasPhoto(int slot) const;
    void selectSlot(int slot);
    void placeSelection();
    // The chosen sheet fitted to the page of the last layout; the settings
    // and SheetWidth × SheetHeight keep the choice itself.
    SheetSize printedSheet() const;
    bool composeSheetFor(QSize size, QString *error);
    // PrintPic once the print system said the printer takes a job: composes
    // the sheet and sends it.
    void sendSheet();
    // The sheet of the current layout at `size` on the canvas, composed
    // unless the canvas holds it already.
    bool sheetAt(QSize size, QString *error);
    void updateKeypadPath();
    // The tip over the preview; `what` replaces its usual text.
    void setBusy(bool busy, const QString &what = QString());
    void setSetActionsEnabled(bool enabled);
    // A kiosk's save: into the export folder, under a plain name.
    void saveToExportFolder();
    // True when `file` is not there yet, or the user agreed to replace it.
    bool mayReplace(const QString &file);
    // Composes the sheet for saving, writes it to `file` and says how it went.
    void saveSheetAs(const QString &file);
    QLabel *slotImage(int slot);

    bool pathLaid_ = false; // the keypad path follows the slots once laid
    bool restoring_ = false;
    bool printing_ = false;
    int jobsOnTheirWay_ = 0; // sent and not ended yet
    QLabel *tipText_;
    const QObject *job_ = nullptr; // the last print's job; may be gone
    int selectedSlot_ = 0;
    ClsDIB canvas_;
};

} // namespace xq
