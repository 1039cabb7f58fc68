/*
 * Shows the print screen for one photo set: a scrollable preview of the composed sheet, lists for
 * paper size and zoom, and buttons to print, save, edit, retake, delete, set the wallpaper or
 * leave. load either fills the history list (browse mode) or records the set just shot, then
 * applies the stored size mode through Option1_Click. That mode fixes SheetWidth and SheetHeight,
 * and LayoutPreview places one label per template slot on picMB. canvas_ holds the last composed
 * sheet, and SheetComposed together with the canvas size decides whether printing or saving must
 * compose it again. printing_ and jobsOnTheirWay_ keep the screen busy while the print system is
 * asked or a job has not yet ended.
 */
#include "print/frmprint2.h"

#include "controls/commondialogs.h"
#include "controls/lqcommand.h"
#include "editor/frmpicedit.h"
#include "frames/framelibrary.h"
#include "imaging/picturefiles.h"
#include "platform/fonts.h"
#include "platform/keyboard.h"
#include "platform/kiosk.h"
#include "platform/log.h"
#include "platform/operatorpin.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/wallpaper.h"
#include "platform/rounding.h"
#include "print/composition.h"
#include "print/exportfolder.h"
#include "print/paper.h"
#include "print/photoset.h"
#include "print/printjob.h"
#include "print/printthread.h"
#include "print/sheetlayout.h"
#include "share/sharecode.h"
#include "shell/appstate.h"
#include "platform/keypadkeys.h"
#include "shell/mainscreen.h"
#include "shell/operatorlock.h"
#include "shell/screenrules.h"
#include "shell/screens.h"
#include "shell/screenwidgets.h"
#include "shell/skins.h"
#include "templates/screenparts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <memory>
#include <optional>

namespace xq {
namespace {

// These captions are also the stored "viewtype" value, and LayoutPreview lays out mode B only when
// the caption equals kModeB exactly, so any other stored text lays out as mode A.
const QString kModeA = QStringLiteral("预览模式Ａ");
const QString kModeB = QStringLiteral("预览模式Ｂ");
const QString kWallpaperFailed = QStringLiteral("墙纸设置失败！");
const QString kHint = QStringLiteral("提示");
const QString kError = QStringLiteral("错误");
const QString kWorking = QStringLiteral("处理中...请稍候");
const QString kConnecting = QStringLiteral("正在连接打印机…");
const QString kPrinting = QStringLiteral("正在打印…");
const QString kSent = QStringLiteral("已发送到打印机");
const QString kFailed = QStringLiteral("打印失败：");
// A slot of a set given up before its shot.
const QString kNoShot = QStringLiteral("未拍摄");
// Shown on its own in the message box and after kFailed on the job line.
const QString kNoAnswer = QStringLiteral("打印系统没有响应，请检查打印机后再打印");

// The selection frame: a red rectangle three pixels wide that lets the
// mouse through to the photo under it.
class SelectionFrame : public QWidget {
public:
    // Transparent for the mouse, so a click on the frame reaches the slot label under it, and
    // through eventFilter selects or retakes that slot.
    explicit SelectionFrame(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(QColor(255, 0, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The pen is centred on the path, so insetting by half of its 3-pixel width keeps the
        // whole line inside the widget, covering pixels 0 to 3 from each edge.
        p.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
};

// A stored list index: `def` when the key is missing, 0 when its text is not
// a number.
int storedIndex(const QString &key, int def)
{
    // The text is trimmed before toInt, so " 3 " gives 3, while "abc" gives 0 because toInt
    // returns 0 on failure.
    return readSetting(key, QString::number(def)).trimmed().toInt();
}

int pixels(double twips)
{
    // Converts twips to whole pixels by dividing by kTwipsPerPixel and rounding with
    // roundHalfEven.
    return roundHalfEven(twips / kTwipsPerPixel);
}

// Not editable, so a guest can only pick an entry that was added to the list.
QComboBox *makeList(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(geometry);
    list->setEditable(false);
    list->setFont(uiFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    setListColors(list, QColor(128, 128, 255), QColor(0, 255, 0));
    return list;
}

// adjustSize before move gives the label the size of its text; only its top-left corner is placed.
QLabel *makeLabel(QWidget *parent, const char *name, const QPoint &place, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->adjustSize();
    label->move(place);
    return label;
}

} // namespace

// buildControls must run first: load fills lists and sets captions on the widgets it creates.
frmPrint2::frmPrint2(QWidget *parent) : QWidget(parent)
{
    buildControls();
    load();
}

frmPrint2::~frmPrint2() = default;

void frmPrint2::buildControls()
{
    setUpTemplateScreen(this, QStringLiteral("frmPrint2"));
    setBackgroundColor(this, QColor(128, 128, 255));

    // picYL is the fixed 633×480 viewport; picMB inside it can be taller and is scrolled by moving
    // it up by VS1's value.
    picYL = new QWidget(this);
    picYL->setObjectName(QStringLiteral("picYL"));
    picYL->setGeometry(28, 26, 633, 480);
    setBackgroundColor(picYL, QColor(224, 224, 224));

    picMB = new QWidget(picYL);
    picMB->setObjectName(QStringLiteral("picMB"));
    setBackgroundColor(picMB, Qt::white);
    // Creates the first slot label before shpSel, so the frame lies above it, and before
    // updateKeypadPath runs at the end, so the keypad path starts with this slot.
    slotImage(0);
    shpSel = new SelectionFrame(picMB);
    shpSel->setObjectName(QStringLiteral("shpSel"));
    shpSel->hide();

    VS1 = new QScrollBar(Qt::Vertical, this);
    VS1->setObjectName(QStringLiteral("VS1"));
    VS1->setGeometry(660, 26, 10, 481);
    // Empty range until LayoutPreview sets the page's real scroll maximum.
    VS1->setRange(0, 0);

    Frame1 = new QGroupBox(QStringLiteral("相片调整(单位：毫米)"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(24, 526, 524, 67);
    Frame1->setFont(uiFont(QStringLiteral("宋体"), 9.75, true));
    setBackgroundColor(Frame1, QColor(44, 125, 230));
    setTextColor(Frame1, QColor(0, 255, 0));

    Label1 = makeLabel(Frame1, "Label1", {14, 19}, QStringLiteral("历史照片："));
    cobHisPath = makeList(Frame1, "cobHisPath", {87, 17, 142, 21});
    makeLabel(Frame1, "Label4", {13, 40}, QStringLiteral("相片大小："));
    Combo1 = makeList(Frame1, "Combo1", {87, 39, 142, 21});
    makeLabel(Frame1, "Label2", {237, 19}, QStringLiteral("缩放：（毫米）"));
    Combo2 = makeList(Frame1, "Combo2", {341, 17, 58, 21});
    makeLabel(Frame1, "Label3", {237, 41}, QStringLiteral("缩放：（百分比）"));
    Combo3 = makeList(Frame1, "Combo3", {341, 39, 58, 21});
    Combo1->addItems(paperEntries());
    Combo3->addItems(percentZoomEntries());
    const QStringList optionCaptions{QStringLiteral("手动选择"), QStringLiteral("自动适应纸张")};
    const QRect optionPlaces[2] = {{402, 20, 108, 16}, {402, 42, 116, 16}};
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(optionCaptions[i], Frame1);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1[i]->setGeometry(optionPlaces[i]);
        // i is captured by value, so each button reports its own index.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }

    const auto button = [this](const char *name, const QRect &r, const QString &caption, int bgr) {
        // The packed colour keeps red in the low byte and blue in the high one: 192 gives
        // QColor(192, 0, 0) and 65535 gives QColor(255, 255, 0).
        return makeButton(this, QLatin1String(name), r, caption, QColor(bgr & 0xff, (bgr >> 8) & 0xff, bgr >> 16));
    };
    cmdReshot = button("cmdReshot", {690, 192, 101, 33}, QStringLiteral("重拍照片"), 8421631);
    cmdWP = button("cmdWP", {690, 232, 101, 33}, QStringLiteral("设为墙纸"), 65535);
    cmdDel = button("cmdDel", {690, 272, 100, 32}, QStringLiteral("删除相片"), 192);
    cmdEdit = button("cmdEdit", {690, 312, 100, 32}, QStringLiteral("编辑相片"), 33023);
    cmdSave = button("cmdSave", {690, 352, 100, 32}, QStringLiteral("保存相片"), 16711935);
    cmdPrint = button("cmdPrint", {690, 392, 100, 32}, QStringLiteral("打印相片"), 16711680);
    cmdCancel = button("cmdCancel", {690, 432, 100, 32}, QStringLiteral("放弃打印"), 255);
    cmdViewType = button("cmdViewType", {690, 472, 100, 32}, kModeA, 65280);

    picTip = new QWidget(this);
    picTip->setObjectName(QStringLiteral("picTip"));
    picTip->setGeometry(205, 263, 290, 97);
    picTip->setAutoFillBackground(true);
    tipText_ = new QLabel(kWorking, picTip);
    tipText_->setObjectName(QStringLiteral("Label5"));
    tipText_->setGeometry(picTip->rect());
    tipText_->setAlignment(Qt::AlignCenter);
    tipText_->setFont(uiFont(QStringLiteral("宋体"), 24, true));
    setTextColor(tipText_, QColor(0, 0, 255));
    picTip->hide();

    makeLogo(this)->hide(); // the print screen shows its lists where the logo would be

    // Where the logo would be: how the last print went.
    lblJob = new QLabel(this);
    lblJob->setObjectName(QStringLiteral("lblJob"));
    lblJob->setGeometry(556, 532, 236, 60);
    lblJob->setWordWrap(true);
    lblJob->setAlignment(Qt::AlignCenter);
    lblJob->setFont(uiFont(QStringLiteral("宋体"), 12, true));
    setTextColor(lblJob, QColor(255, 255, 0));

    shareCode = new ShareCode(this);
    shareCode->move(672, 8);

    connect(cobHisPath, &QComboBox::activated, this, &frmPrint2::cobHisPath_Click);
    connect(Combo1, &QComboBox::activated, this, &frmPrint2::Combo1_Click);
    connect(Combo2, &QComboBox::activated, this, &frmPrint2::Combo2_Click);
    connect(Combo3, &QComboBox::activated, this, &frmPrint2::Combo3_Click);
    // Scrolling moves the sheet up by the bar's value; the viewport picYL clips it.
    connect(VS1, &QScrollBar::valueChanged, this, [this](int value) { picMB->move(picMB->x(), -value); });
    // Deleting a guest's set is the operator's: in kiosk mode behind the PIN.
    connect(cmdDel, &LQCommand::Click, this, [this] { asOperator(this, [this] { cmdDel_Click(); }); });
    connect(cmdViewType, &LQCommand::Click, this, &frmPrint2::cmdViewType_Click);
    connect(cmdPrint, &LQCommand::Click, this, &frmPrint2::PrintPic);
    connect(cmdSave, &LQCommand::Click, this, &frmPrint2::picSave);
    connect(cmdEdit, &LQCommand::Click, this, &frmPrint2::picEdit);
    connect(cmdWP, &LQCommand::Click, this, &frmPrint2::cmdWP_Click);
    // Retakes the slot currently framed by the selection; a right click on a slot retakes that
    // slot directly.
    connect(cmdReshot, &LQCommand::Click, this, [this] { retake(selectedSlot_); });
    connect(cmdCancel, &LQCommand::Click, this, &frmPrint2::cmdCancel_Click);
    installScreenRules(this, [this] { cmdCancel_Click(); }, cmdPrint);
    // Its result is the customer's to see: a job on its way keeps the screen
    // until the print system says how it ended.
    setBusyWhile(this, [this] { return printing_ || jobsOnTheirWay_ > 0; });
    markDiscarding(cmdDel);
    markDiscarding(cmdCancel);
    // Sets pathLaid_, so every slot label that slotImage creates later lays the path again and
    // joins it.
    updateKeypadPath();
}

void frmPrint2::load()
{
    AppState &state = appState();
    const QString viewType = readSetting(QStringLiteral("viewtype"));
    cmdViewType->setCaption(viewType.isEmpty() ? kModeA : viewType);
    // Filled here rather than in buildControls; Option1_Click at the end of load needs these
    // entries to restore the stored "sfhm" index.
    Combo2->addItems(millimetreZoomEntries());
    const int paper = storedIndex(QStringLiteral("pssize"), 0);
    // An index out of range, such as -1 or one equal to the count, falls back to kFallbackPaper.
    Combo1->setCurrentIndex(paper >= 0 && paper < Combo1->count() ? paper : kFallbackPaper);

    // SetMissing stays true until cobHisPath_Click opens a set, and fillFromHistory refuses any
    // retake while it is set.
    selectedSlot_ = 0;
    SetMissing = true;
    if (state.BrowseOnly) {
        // Picks the newest set and opens it; if nothing opened, SlotCount is forced to 0 below, so
        // PrintPic refuses to print.
        FillHistory();
        if (!operatorControlsShown())
            cmdDel->hide();
        if (SetMissing)
            state.SlotCount = 0;
    } else {
        cobHisPath->hide();
        Label1->hide();
        cmdDel->hide();
        if (state.CurTemplateId != 0)
            SetTemplateId = state.CurTemplateId;
        // Written on every visit after shooting, so a retake keeps it current.
        QString error;
        // Only the frames of the set's own slots are recorded; mid returns fewer entries when the
        // list is shorter. A failure warns and the screen carries on.
        if (!WritePsInfo(state.PhotoSetPath, state.CurTemplateId, state.SlotFrameFiles.mid(0, state.SlotCount),
                         &error)) {
            logWarning(QStringLiteral("photo set not recorded: %1").arg(error));
            showMessage(this, QStringLiteral("相片信息无法保存，这组相片以后不能在历史中打开。"), kError,
                        Prompts::Icon::Warning);
        }
        shareCode->showSet(state.PhotoSetPath);
    }
    // The wallpaper is the booth's own desktop, and setting it starts one of
    // the desktop's programs: neither is a kiosk guest's.
    if (kioskMode())
        cmdWP->hide();
    SetNumLock(false);
    ShowSkin(this, currentSkinId());

    // A stored 0, or text that is not a number, chooses manual sizing (option 0); a missing key or
    // any other number chooses automatic fitting (option 1).
    const int mode = storedIndex(QStringLiteral("autosize"), 1) == 0 ? 0 : 1;
    Option1[mode]->setChecked(true);
    // Option1_Click is load's last step: it restores the lists, writes "autosize" back and lays
    // out the preview.
    Option1_Click(mode);
}

void frmPrint2::FillHistory()
{
    cobHisPath->clear();
    cobHisPath->addItems(listPhotoSets());
    // With an empty history the index is -1 and the current text is empty, which cobHisPath_Click
    // treats as a set that cannot be opened.
    cobHisPath->setCurrentIndex(cobHisPath->count() - 1);
    cobHisPath_Click();
}

void frmPrint2::cobHisPath_Click()
{
    AppState &state = appState();
    state.PhotoSetPath = photoSetPath(cobHisPath->currentText());
    PsInfo info;
    // ReadPsInfo is skipped for an empty name, so info.templateId keeps the current SetTemplateId
    // in that case.
    info.templateId = SetTemplateId;
    const bool opened = !cobHisPath->currentText().isEmpty() && ReadPsInfo(state.PhotoSetPath, info);
    SetTemplateId = info.templateId;
    state.CurTemplateId = info.templateId;
    state.SlotCount = info.slotCount;
    // A set that cannot be opened hides every slot label and the selection, disables save, print
    // and edit, and clears the share code, so nothing acts on a stale set.
    if (!opened) {
        SetMissing = true;
        for (QLabel *image : imgXK)
            image->hide();
        shpSel->hide();
        QApplication::beep();
        setSetActionsEnabled(false);
        shareCode->showSet({});
        return;
    }
    state.SlotFrameFiles = info.frameFiles;
    shareCode->showSet(state.PhotoSetPath);
    // While load runs from the constructor the screen is not yet visible, so layout waits for the
    // Option1_Click at the end of load.
    if (isVisible())
        LayoutPreview();
    SetMissing = false;
    // A set given up before its first shot has nothing to print or edit.
    setSetActionsEnabled(setHasShot(state.PhotoSetPath));
}

void frmPrint2::setSetActionsEnabled(bool enabled)
{
    // Only these three depend on a shot; the wallpaper and edit buttons check the selected slot
    // themselves through slotHasPhoto.
    for (LQCommand *b : {cmdSave, cmdPrint, cmdEdit})
        b->setEnabled(enabled);
}

void frmPrint2::cmdDel_Click()
{
    const QString name = cobHisPath->currentText();
    // An empty list names no set: the photo folder itself must never be emptied.
    if (!name.isEmpty() &&
        askBeforeLosing(this, QStringLiteral("要删除这组相片（%1）吗？\r\n删除后无法恢复。").arg(name), kHint)) {
        // PhotoSetPath is pointed at the named set first, so it is that folder that DeletePhotoSet
        // removes.
        appState().PhotoSetPath = photoSetPath(name);
        QString error;
        if (DeletePhotoSet(appState().PhotoSetPath, &error)) {
            // The names are gathered before removal, so setAfterDeletion can choose a neighbour
            // from the full list.
            QStringList names;
            for (int i = 0; i < cobHisPath->count(); ++i)
                names.append(cobHisPath->itemText(i));
            const QString next = setAfterDeletion(names, name);
            cobHisPath->removeItem(cobHisPath->findText(name));
            // If next is not in the list, findText gives -1 and the list selects nothing;
            // cobHisPath_Click then treats the set as missing.
            cobHisPath->setCurrentIndex(cobHisPath->findText(next));
            cobHisPath_Click();
        } else {
            logWarning(QStringLiteral("photo set not deleted: %1").arg(error));
            showMessage(this, QStringLiteral("这组相片无法删除，相片都还在。\r\n请管理员检查相片文件夹。"), kError,
                        Prompts::Icon::Warning);
        }
    }
    // Focus returns to the history list whether the set was deleted, kept or the question was
    // declined.
    cobHisPath->setFocus();
}

void frmPrint2::Option1_Click(int index)
{
    // While restoring_ is set, Combo1_Click returns at once, so putting back the three stored
    // indexes writes no setting and lays nothing out.
    restoring_ = true;
    const int paper = storedIndex(QStringLiteral("pssize"), 0);
    // Each change of mode discards list choices that were never stored and restores the stored
    // ones.
    Combo1->setCurrentIndex(paper >= 0 && paper < Combo1->count() ? paper : kFallbackPaper);
    int mm = storedIndex(QStringLiteral("sfhm"), 50);
    if (mm < 0 || mm >= Combo2->count())
        mm = 50;
    Combo2->setCurrentIndex(mm);
    // The entry's number times kTwipsPerMm; text that is not a number gives 0.
    ZoomOffset = Combo2->currentText().toInt() * kTwipsPerMm;
    int percent = storedIndex(QStringLiteral("sfbfb"), 2);
    if (percent < 0 || percent >= Combo3->count())
        percent = 2;
    Combo3->setCurrentIndex(percent);
    // A percentage entry such as "100" becomes the factor 1.0.
    ZoomFactor = Combo3->currentText().toInt() / 100.0;
    restoring_ = false;

    Option1[index]->setChecked(true);
    const bool manual = index == 0;
    writeGuestSetting(QStringLiteral("autosize"), manual ? QStringLiteral("0") : QStringLiteral("1"));
    // The paper and zoom lists apply only to manual sizing; in automatic mode they are shown but
    // disabled.
    for (QComboBox *list : {Combo1, Combo2, Combo3})
        list->setEnabled(manual);
    if (manual) {
        // Manual mode sizes the sheet from the paper entry, offset and factor, then lays out.
        Combo1_Click();
        return;
    }
    // Automatic mode fits the sheet to the default printer's printable page, or takes the
    // no-printer sheet when no page is available.
    SheetSize sheet = noPrinterSheet();
    if (const auto page = defaultPrintablePage())
        sheet = autoFitSheet(float(page->width()), float(page->height()));
    SheetWidth = sheet.width;
    SheetHeight = sheet.height;
    LayoutPreview();
}

void frmPrint2::Combo1_Click()
{
    if (restoring_)
        return;
    // With no selection the index is -1: it is still stored, which load then replaces with
    // kFallbackPaper, and the sheet keeps its last size but is laid out again.
    const int paper = Combo1->currentIndex();
    writeGuestSetting(QStringLiteral("pssize"), QString::number(paper));
    if (paper >= 0) {
        const SheetSize sheet = manualSheet(paper, ZoomOffset, ZoomFactor);
        SheetWidth = sheet.width;
        SheetHeight = sheet.height;
    }
    LayoutPreview();
}

void frmPrint2::Combo2_Click()
{
    // The stored offset changes first, then Combo1_Click sizes the sheet again with it.
    ZoomOffset = Combo2->currentText().toInt() * kTwipsPerMm;
    writeGuestSetting(QStringLiteral("sfhm"), QString::number(Combo2->currentIndex()));
    Combo1_Click();
}

void frmPrint2::Combo3_Click()
{
    // As with the millimetre list, the factor changes first and Combo1_Click sizes the sheet
    // again.
    ZoomFactor = Combo3->currentText().toInt() / 100.0;
    writeGuestSetting(QStringLiteral("sfbfb"), QString::number(Combo3->currentIndex()));
    Combo1_Click();
}

void frmPrint2::cmdViewType_Click()
{
    // The two modes have different scroll ranges; setValue(0) also moves picMB back to the top
    // through valueChanged.
    VS1->setValue(0);
    // Any caption other than kModeA, including an unknown stored one, becomes kModeA.
    const QString caption = cmdViewType->caption() == kModeA ? kModeB : kModeA;
    cmdViewType->setCaption(caption);
    writeGuestSetting(QStringLiteral("viewtype"), caption);
    // Applying the current mode again restores the lists and lays out the page box of the new
    // mode.
    Option1_Click(Option1[0]->isChecked() ? 0 : 1);
}

QLabel *frmPrint2::slotImage(int slot)
{
    // Labels are made on demand up to the requested slot and never deleted; surplus ones are only
    // hidden, and each is watched by eventFilter for clicks.
    while (imgXK.size() <= slot) {
        auto *image = new QLabel(picMB);
        image->setObjectName(QStringLiteral("imgXK_%1").arg(imgXK.size()));
        image->setScaledContents(true);
        image->setAlignment(Qt::AlignCenter);
        setBackgroundColor(image, QColor(224, 224, 224)); // seen only while the slot has no shot
        image->installEventFilter(this);
        image->hide();
        imgXK.append(image);
        if (pathLaid_)
            updateKeypadPath();
    }
    return imgXK[slot];
}

void frmPrint2::setBusy(bool busy, const QString &what)
{
    // An empty text shows the generic working message.
    tipText_->setText(what.isEmpty() ? kWorking : what);
    picTip->setVisible(busy);
    if (busy) {
        picTip->raise();
        // repaint rather than update draws the tip at once, before the blocking work that follows,
        // such as loading shots in LayoutPreview.
        picTip->repaint();
    }
}

void frmPrint2::LayoutPreview()
{
    AppState &state = appState();
    shpSel->hide();
    setBusy(true);
    // The layout may have changed the template, the page or the sheet size, so the next print or
    // save must compose the sheet again.
    SheetComposed = false;

    TemplateSlots sheet;
    readTemplateSlots(SetTemplateId, sheet);
    const auto page = defaultPrintablePage();
    // Without a printer the page has the fixed no-printer size, and slotOnPage is told so.
    const bool havePrinter = page.has_value();
    if (havePrinter) {
        PageWidth = float(page->width());
        PageHeight = float(page->height());
    } else {
        PageWidth = kNoPrinterPageWidth;
        PageHeight = kNoPrinterPageHeight;
    }
    const PageBox box = layoutPageBox(cmdViewType->caption() == kModeB, PageWidth, PageHeight);
    picMB->setGeometry(pixels(box.left), pixels(box.top), pixels(box.width), pixels(box.height));
    VS1->setRange(0, box.scrollMax);
    VS1->setPageStep(box.scrollLargeStep);
    // setRange may have clamped the old value; the sheet is moved to whatever offset is left.
    if (VS1->value() != 0)
        picMB->move(picMB->x(), -VS1->value());

    // The slot count comes from the template, so the number of labels laid out matches its rows.
    state.SlotCount = sheet.slotCount;
    // The preview shows what prints: a sheet too large for the page fitted to it.
    const float shownWidth = printedSheet().width;
    for (int i = 0; i < state.SlotCount; ++i) {
        QLabel *image = slotImage(i);
        if (i >= sheet.rows.size()) {
            setBusy(false);
            return;
        }
        // Slots are placed by the printed sheet's width within the page box, so the preview shows
        // the fitted sheet.
        const QRectF place = slotOnPage(sheet.rows[i], shownWidth, box.width, PageWidth, havePrinter);
        image->setGeometry(pixels(place.x()), pixels(place.y()), pixels(place.width()), pixels(place.height()));
        // A slot without a readable shot shows as empty, where a retake can
        // fill it; the rest of the set still shows.
        QImage shot;
        QString error;
        const QString file = shotFile(state.PhotoSetPath, i);
        if (LoadShotPicture(shot, file, &error)) {
            image->setPixmap(QPixmap::fromImage(shot));
        } else {
            // A slot never shot has no file, which is expected; only a file that exists but cannot
            // be read is logged.
            if (QFileInfo::exists(file))
                logWarning(QStringLiteral("shot not shown: %1").arg(error));
            // Setting text clears the label's pixmap, so slotHasPhoto treats this slot as having
            // no photo.
            image->setText(kNoShot);
        }
        image->show();
    }
    // Labels beyond the set's slots are kept for later sets but hidden.
    for (int i = state.SlotCount; i < imgXK.size(); ++i)
        imgXK[i]->hide();
    // The selection must stay within the shown set.
    if (selectedSlot_ >= state.SlotCount)
        selectedSlot_ = 0;
    placeSelection();
    setBusy(false);
}

void frmPrint2::placeSelection()
{
    // Nothing is framed when the selected slot has no label yet or the set has no slots.
    if (selectedSlot_ >= imgXK.size() || appState().SlotCount == 0)
        return;
    // One pixel larger than the photo on every side: the three-pixel line
    // lies one pixel outside the photo and two over its edge.
    shpSel->setGeometry(imgXK[selectedSlot_]->geometry().adjusted(-1, -1, 1, 1));
    shpSel->raise();
    shpSel->show();
}

bool frmPrint2::slotHasPhoto(int slot) const
{
    // A slot has a photo only when its label is shown and holds a pixmap; a slot showing the
    // no-shot text has a null pixmap.
    return slot >= 0 && slot < imgXK.size() && !imgXK[slot]->isHidden() && !imgXK[slot]->pixmap().isNull();
}

void frmPrint2::selectSlot(int slot)
{
    selectedSlot_ = slot;
    placeSelection();
}

bool frmPrint2::composeSheetFor(QSize size, QString *error)
{
    // The template is read again at compose time, so the sheet uses the current slot list and
    // SlotCount follows it.
    TemplateSlots sheet;
    if (!readTemplateSlots(SetTemplateId, sheet)) {
        *error = QStringLiteral("template %1 is not in the database").arg(SetTemplateId);
        // The canvas is freed on failure, so no earlier sheet remains to be printed or saved in
        // its place.
        canvas_.Free();
        return false;
    }
    appState().SlotCount = sheet.slotCount;
    return ComposeSheet(size.width(), size.height(), appState().PhotoSetPath, sheet, canvas_, error);
}

SheetSize frmPrint2::printedSheet() const
{
    // The sheet as printed: the chosen sheet size fitted to the current page, which the preview
    // also uses for its width.
    return fitSheetToPage({SheetWidth, SheetHeight}, PageWidth, PageHeight);
}

bool frmPrint2::sheetAt(QSize size, QString *error)
{
    // Printing and saving want the sheet at different sizes; the canvas
    // holds the last of them.
    if (!SheetComposed || QSize(canvas_.Width(), canvas_.Height()) != size)
        SheetComposed = composeSheetFor(size, error);
    return SheetComposed;
}

void frmPrint2::PrintPic()
{
    // One job at a time: a second press while one is on its way sends nothing.
    if (printing_)
        return;
    lblJob->clear(); // the last print's word no longer holds
    // A set that could not be opened, or a template with no slots, leaves SlotCount at 0.
    if (appState().SlotCount == 0) {
        showMessage(this, QStringLiteral("没有照片可以打印"), QString(), Prompts::Icon::None);
        return;
    }
    if (outOfPaper()) {
        logWarning(QStringLiteral("print refused: paperleft is 0"));
        showMessage(this, QStringLiteral("打印纸已用完，暂时不能打印。\r\n请通知工作人员添加打印纸。"), kHint,
                    Prompts::Icon::Warning);
        return;
    }
    // The print system may stall in any question; it is asked on the print
    // thread while the screen stays live and says what is going on.
    printing_ = true;
    setBusy(true, kConnecting);
    struct Check {
        QString name;
        bool ready = false;
        QString problem;
    };
    // Shared ownership keeps Check alive for whichever of the two lambdas, the print-thread
    // question or the answer on the screen, finishes with it last.
    auto check = std::make_shared<Check>();
    askPrintSystem(
        this,
        [check] {
            check->name = printer().defaultPrinter();
            // Readiness is asked only when a default printer was found; otherwise ready stays
            // false and name stays empty.
            if (!check->name.isEmpty())
                check->ready = printer().ready(&check->problem);
        },
        [this, check](bool answered) {
            // Cleared here because sendSheet sets printing_ again for the job itself.
            printing_ = false;
            setBusy(false);
            if (!answered) {
                logWarning(QStringLiteral("print refused: the print system gave no answer within %1 ms")
                               .arg(kAskLimit.count()));
                lblJob->setText(kFailed + kNoAnswer);
                showMessage(this, kNoAnswer, kError, Prompts::Icon::Warning);
            } else if (check->name.isEmpty()) {
                showMessage(this, QStringLiteral("没有找到可以使用的打印机\r\n如果有安装请检查连接是否正常"), kError,
                            Prompts::Icon::Warning);
                // The page size may have changed to the no-printer one, so the preview is laid out
                // again.
                LayoutPreview();
                SheetComposed = false;
            } else if (!check->ready) {
                // A kiosk must not print into a dead queue.
                logWarning(QStringLiteral("printer not ready: %1").arg(check->problem));
                lblJob->setText(kFailed + check->problem);
                showMessage(this, check->problem, kError, Prompts::Icon::Warning);
            } else {
                sendSheet();
            }
        });
}

void frmPrint2::sendSheet()
{
    setBusy(true);
    // Composed at the page's resolution, the shots are resampled once, from
    // the shot files straight to the dots that print them.
    QString error;
    const SheetSize sheet = printedSheet();
    // sheetPixels turns the fitted sheet size into the canvas size that is composed.
    if (!sheetAt(sheetPixels(QSizeF(sheet.width, sheet.height)), &error)) {
        setBusy(false);
        logWarning(QStringLiteral("sheet not composed, nothing printed: %1").arg(error));
        showMessage(this, QStringLiteral("相片合成失败，没有打印。\r\n请检查相片文件是否还在。"), kError,
                    Prompts::Icon::Warning);
        return;
    }
    // The print system may take its time over the job; the screen stays live
    // meanwhile and says what is going on.
    setBusy(true, kPrinting);
    printing_ = true;
    // Counts jobs not yet ended or refused; setBusyWhile keeps the screen while it is above 0,
    // after printing_ has been cleared.
    ++jobsOnTheirWay_;
    // The job gets the only picture of the sheet and lets it go once the
    // print system has it; the canvas stays for the next print.
    auto *job = new PrintJob(canvas_.toImage(), QFileInfo(QDir::cleanPath(appState().PhotoSetPath)).fileName());
    // Remembers the newest job, so the end of an older one does not overwrite its line.
    job_ = job;
    // Taken or refused, the print system has answered: the screen is free
    // again, says so on its job line and to the customer.
    const auto answered = [this](const QString &line, const QString &message, const QString &title,
                                 Prompts::Icon icon) {
        printing_ = false;
        setBusy(false);
        lblJob->setText(line);
        showMessage(this, message, title, icon);
        emit printFinished();
    };
    // A taken job stays counted in jobsOnTheirWay_ until its ended signal arrives.
    connect(job, &PrintJob::taken, this, [answered] {
        answered(kSent + QStringLiteral("，正在打印…"), kSent, kHint, Prompts::Icon::Information);
    });
    connect(job, &PrintJob::refused, this, [this, answered](const QString &why) {
        // A refused job has nothing to wait for, so it leaves the count here.
        --jobsOnTheirWay_;
        answered(kFailed + why, why, kError, Prompts::Icon::Warning);
    });
    connect(job, &PrintJob::ended, this, [this, job](PrintJob::Outcome outcome, const QString &why) {
        // Every job's end leaves the count, even when a later job owns the job line.
        --jobsOnTheirWay_;
        if (job != job_) // a later print speaks for itself
            return;
        switch (outcome) {
        case PrintJob::Outcome::Finished:
            lblJob->setText(QStringLiteral("打印完成，请取相片"));
            break;
        case PrintJob::Outcome::Failed:
            lblJob->setText(kFailed + why);
            break;
        case PrintJob::Outcome::Unknown:
            lblJob->setText(QStringLiteral("打印状态不明，请联系工作人员查看打印机"));
            break;
        }
    });
    // Started only after every signal is connected, so no answer from the job can be missed.
    job->start();
}

void frmPrint2::picSave()
{
    // A kiosk's guest gets no file dialog: it would let them replace or
    // delete any file the studio can write.
    if (kioskMode())
        return saveToExportFolder();
    AppState &state = appState();
    // The first save without a kiosk starts in the default picture folder; later ones start where
    // the last one was saved.
    if (state.LastPictureDir.isEmpty())
        state.LastPictureDir = defaultPictureFolder();
    QString folder = state.LastPictureDir; // a cancelled dialog leaves it as it was
    const QString path = ShowSaveDialog(this, QStringLiteral("请选择路径保存大头贴"), folder, QStringLiteral("*.bmp|*.bmp"));
    if (path.isEmpty())
        return;
    // The folder of the chosen path is remembered for the next dialog.
    state.LastPictureDir = folderOf(path);
    // The sheet is always a bitmap; a name typed without an ending gets its
    // ending, and the dialog's overwrite question did not cover that name.
    QString file = path;
    // Typing "sheet" saves "sheet.bmp" after its own overwrite question; a name with any ending is
    // saved as typed.
    if (QFileInfo(path).suffix().isEmpty()) {
        file += QStringLiteral(".bmp");
        if (!mayReplace(file))
            return;
    }
    saveSheetAs(file);
}

void frmPrint2::saveToExportFolder()
{
    const QString folder = exportFolder();
    const auto unusable = [this, &folder](const QString &why) {
        logWarning(QStringLiteral("sheet not saved: the export folder %1 %2").arg(folder, why));
        showMessage(this,
                    QStringLiteral("相片保存失败：保存相片的文件夹不能使用。\r\n请通知工作人员检查 %1")
                        .arg(QDir::toNativeSeparators(folder)),
                    kError, Prompts::Icon::Warning);
    };
    // The folder is created if needed and must be writable before the guest is asked for a name.
    if (!makePrivateFolder(folder) || !QFileInfo(folder).isWritable())
        return unusable(QStringLiteral("cannot be made or written"));
    // The set's own name, unless it was saved before.
    const QString set = QFileInfo(QDir::cleanPath(appState().PhotoSetPath)).fileName();
    const QString typed = prompts().inputBox(this, QStringLiteral("请输入文件名（只要名字），按确定保存："),
                                             QStringLiteral("保存相片"),
                                             QFileInfo(unusedBitmapName(folder, set)).completeBaseName());
    // A cancelled or blank entry saves nothing and shows no message.
    if (typed.trimmed().isEmpty())
        return;
    const QString name = guestFileName(typed);
    if (name.isEmpty()) {
        showMessage(this,
                    QStringLiteral("文件名只能是一个名字：不能含有 / \\ : * ? \" < > | 这些符号，\r\n"
                                   "不能以点开头，最多 %1 个字。")
                        .arg(kLongestGuestName),
                    kHint, Prompts::Icon::Warning);
        return;
    }
    const QString file = folder + QLatin1Char('/') + name;
    // Refused when the export folder path leads to one of the studio's own files.
    if (isStudioFile(file))
        return unusable(QStringLiteral("holds the studio's own files"));
    if (mayReplace(file))
        saveSheetAs(file);
}

bool frmPrint2::mayReplace(const QString &file)
{
    const QFileInfo there(file);
    // exists() follows links, so a link whose target is gone reports false; isSymLink catches it,
    // and the guest is asked before it is replaced.
    return (!there.exists() && !there.isSymLink()) ||
           askBeforeLosing(this, QStringLiteral("%1 已经存在。\r\n要替换它吗？").arg(there.fileName()), kHint);
}

void frmPrint2::saveSheetAs(const QString &file)
{
    QString error;
    // Saving always composes at kSaveCanvas, whatever paper is chosen; either failure is logged
    // and shown the same way.
    if (!sheetAt(kSaveCanvas, &error) || !writeSheetBitmap(canvas_, file, &error)) {
        logWarning(QStringLiteral("sheet not saved: %1").arg(error));
        showMessage(this, QStringLiteral("相片保存失败！"), kError, Prompts::Icon::Warning);
        return;
    }
    showMessage(this, QStringLiteral("相片已保存为：\r\n%1").arg(QDir::toNativeSeparators(file)), kHint,
                Prompts::Icon::Information);
}

void frmPrint2::picEdit()
{
    // An empty slot cannot be edited; the message points the guest to a retake.
    if (!slotHasPhoto(selectedSlot_)) {
        showMessage(this, QStringLiteral("这个位置还没有相片，请先按“重拍照片”拍一张。"), kHint,
                    Prompts::Icon::Information);
        return;
    }
    // Runs the editor on the selected slot's shot file in the current set.
    runPhotoEditor(this, shotFile(appState().PhotoSetPath, selectedSlot_));
    // The mode applied again lays out anew and so reloads the edited shot.
    if (Option1[1]->isChecked())
        Option1_Click(1);
    else
        Combo1_Click();
}

void frmPrint2::cmdWP_Click()
{
    // The slot is captured before the question, so the choice in force when the button was pressed
    // is used.
    const int slot = selectedSlot_;
    const auto failed = [this](const QString &why) {
        showMessage(this, kWallpaperFailed + QStringLiteral("\r\n") + why, kError, Prompts::Icon::Warning);
    };
    if (!slotHasPhoto(slot)) {
        failed(QStringLiteral("没有可以用作墙纸的相片。"));
        return;
    }
    const int answer = prompts().message(this, QStringLiteral("你要将选择的单张照片设置为桌面吗？"), kHint,
                                         Prompts::Icon::Information, Prompts::Buttons::OkCancel);
    QString error;
    // OK composes the selected photo alone; any other answer composes the whole sheet, both at the
    // wallpaper size.
    const bool composed = answer == Prompts::AnswerOk
                              ? ComposePhoto(kWallpaperCanvas.width(), kWallpaperCanvas.height(),
                                             appState().PhotoSetPath, slot, canvas_, &error)
                              : composeSheetFor(kWallpaperCanvas, &error);
    // The canvas now holds the wallpaper image, so the next print or save must compose the sheet
    // again.
    SheetComposed = false;
    if (!composed) {
        logWarning(QStringLiteral("wallpaper not set, nothing composed: %1").arg(error));
        failed(QStringLiteral("相片合成失败，请检查相片文件是否还在。"));
        return;
    }
    const QString file = wallpaperFile();
    // The wallpaper file's folder is created first, then the canvas is written as a bitmap.
    if (!makePrivateFolder(QFileInfo(file).absolutePath()) || !writeSheetBitmap(canvas_, file, &error)) {
        logWarning(QStringLiteral("wallpaper not set, %1 not written: %2").arg(file, error));
        failed(QStringLiteral("墙纸文件无法写入，请检查磁盘空间。"));
        return;
    }
    QString why;
    if (!wallpaperSetter().setWallpaper(file, &why)) {
        failed(why);
        return;
    }
    showMessage(this, QStringLiteral("墙纸设置完成！"), kHint, Prompts::Icon::Information);
}

void frmPrint2::retake(int slot)
{
    AppState &state = appState();
    // Only a slot that has a label can be retaken.
    if (slot >= imgXK.size())
        return;
    // In browse mode only an empty slot of a still usable set can be shot; fillFromHistory also
    // turns browse mode off.
    if (state.BrowseOnly && !fillFromHistory(slot))
        return;
    imgXK[slot]->clear();
    showMessage(this, QStringLiteral("重新拍摄这张照片！"), kHint, Prompts::Icon::Information);
    // The main screen is sent to the slot after this one before this screen hides, closes and
    // frees its canvas.
    state.ReshootPending = true;
    if (MainScreen *main = mainScreenOperations())
        main->setNextSlot(slot + 1);
    hide();
    showScreen(ScreenId::Main);
    close();
}

bool frmPrint2::fillFromHistory(int slot)
{
    // An earlier set's photos stay as they were taken; only a slot left
    // empty when its set was given up can still be shot, with the frame
    // chosen for it then.
    AppState &state = appState();
    // Refused for a missing set, a slot beyond the set's slots or recorded frames, or a slot that
    // already shows a photo.
    if (SetMissing || slot >= state.SlotCount || slot >= state.SlotFrameFiles.size() || slotHasPhoto(slot))
        return false;
    // A mask path is built for every frame, so SlotMaskFiles lines up with SlotFrameFiles index by
    // index.
    state.SlotMaskFiles.clear();
    for (const QString &frame : state.SlotFrameFiles)
        state.SlotMaskFiles.append(maskPath(frame));
    // Both the slot's frame and its mask must still be usable, or the retake would have nothing to
    // frame the shot with.
    if (!companionUsable(state.SlotFrameFiles[slot]) || !companionUsable(state.SlotMaskFiles[slot])) {
        logWarning(QStringLiteral("slot %1 of %2 not shot: its frame %3 or mask %4 is gone")
                       .arg(slot + 1)
                       .arg(state.PhotoSetPath, state.SlotFrameFiles[slot], state.SlotMaskFiles[slot]));
        showMessage(this, QStringLiteral("这个位置的像框已经不在了，不能补拍。"), kHint, Prompts::Icon::Warning);
        return false;
    }
    // The set comes back from the shot as one just shot, not as history.
    state.BrowseOnly = false;
    return true;
}

void frmPrint2::cmdCancel_Click()
{
    PlayWave(soundFile(QStringLiteral("cancel.wav")));
    AppState &state = appState();
    // Clears the template and any pending retake, so the main screen starts a new set.
    state.CurTemplateId = 0;
    state.ReshootPending = false;
    showIdleMainScreen();
    hide();
    close();
}

void frmPrint2::updateKeypadPath()
{
    // Top to bottom: the slots of the sheet, its scroll bar, the buttons, then
    // the row of lists and options along the bottom.
    pathLaid_ = true;
    // All slot labels form the first row, followed by one row for each control down the right,
    // then the bottom row.
    setKeypadPath(this, {QList<QWidget *>(imgXK.begin(), imgXK.end()),
                         {VS1},
                         {cmdReshot},
                         {cmdWP},
                         {cmdDel},
                         {cmdEdit},
                         {cmdSave},
                         {cmdPrint},
                         {cmdCancel},
                         {cmdViewType},
                         {cobHisPath, Combo1, Combo2, Combo3, Option1[0], Option1[1]}});
}

bool frmPrint2::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Only slot labels are watched; any other object gives -1 and passes through.
        const auto slot = imgXK.indexOf(static_cast<QLabel *>(watched));
        if (slot >= 0) {
            const auto button = static_cast<QMouseEvent *>(event)->button();
            if (button == Qt::LeftButton)
                selectSlot(int(slot));
            else if (button == Qt::RightButton)
                retake(int(slot));
            // The press is consumed, so the label itself never handles it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmPrint2::closeEvent(QCloseEvent *event)
{
    setPalette(QPalette());
    // Frees the composed sheet held by the canvas when the screen closes, including after a retake
    // or cancel.
    canvas_.Free();
    event->accept();
}

} // namespace xq
