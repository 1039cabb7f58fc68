/*
 * Lets the user pick one frame picture for each photo slot of the current template before shooting
 * starts. The constructor reads the template's slot boxes from the database and draws them on a
 * 640 x 480 area. It lists the frame categories as paged buttons and a drop-down, and shows five
 * previews of the current category beside a scroller. Picking a preview loads that frame and makes
 * sure its mask exists, building it in the background behind a red progress bar. Only then does
 * the frame go into the selected slot and its file paths into the app state's SlotFrameFiles and
 * SlotMaskFiles. While makingMask() reports a mask under way, slot selection, picking, deleting
 * and confirming are ignored; pending_ holds the picked frame until maskFinished or closeEvent.
 * Confirming needs every slot filled, creates the photo set folder with its psinfo, and hands over
 * to the main screen.
 */
#include "frames/frmxksel.h"

#include "controls/lqcommand.h"
#include "frames/framegrid.h"
#include "frames/framelibrary.h"
#include "frames/photosetfolder.h"
#include "platform/fonts.h"
#include "platform/keyboard.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/prompts.h"
#include "platform/sound.h"
#include "print/photoset.h"
#include "shell/appstate.h"
#include "shell/frmabout.h"
#include "platform/keypadkeys.h"
#include "shell/mainscreen.h"
#include "shell/screenrules.h"
#include "shell/screens.h"
#include "shell/screenwidgets.h"
#include "shell/skins.h"
#include "templates/templatedb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace xq {
namespace {

// Shared by the two arrow buttons and the five category buttons.
const QColor kCategoryGreen(128, 255, 128);

// Sets Window, Button and Base alike, so plain widgets, buttons and list fields all take the one
// colour. Without autoFillBackground a plain widget would not paint its Window colour.
void setBackground(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

// Scaled contents make any picture size fill the label's box.
QLabel *pictureLabel(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setScaledContents(true);
    return label;
}

// A label counts as filled exactly when it shows a pixmap; slots and previews both rely on this.
bool hasPicture(const QLabel *label)
{
    return !label->pixmap().isNull();
}

// A folder path ending with '/'. Empty text, which names no category, stays
// empty rather than becoming the file system's root.
QString slashed(const QString &path)
{
    // "a" becomes "a/", while "a/" is returned unchanged.
    return path.isEmpty() || path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

frmXKSel::frmXKSel(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmXKSel"));
    setWindowTitle(programTitle());
    // The fixed 800 x 600 size is then centred on the primary display when there is one.
    setFixedSize(800, 600);
    setBackground(this, QColor(128, 128, 128));
    if (const QScreen *display = QGuiApplication::primaryScreen())
        move(display->geometry().center() - rect().center());

    picMB = new QWidget(this);
    picMB->setObjectName(QStringLiteral("picMB"));
    // The same 640 x 480 as a frame mask; loadTemplate scales the slot rows by this width over
    // 640.
    picMB->setGeometry(28, 26, 640, 480);
    setBackground(picMB, Qt::white);
    shpSel = new QFrame(picMB);
    shpSel->setObjectName(QStringLiteral("shpSel"));
    shpSel->setStyleSheet(QStringLiteral("QFrame { border: 2px solid red; background: transparent; }"));
    // The outline is raised above the slot boxes, so it must let clicks fall through to them.
    shpSel->setAttribute(Qt::WA_TransparentForMouseEvents);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(688, 15, 106, 351);
    setBackground(Picture1, QColor(128, 128, 238));
    const int previewTops[5] = {2, 67, 132, 198, 263};
    const QFont numberFont = uiFont(QStringLiteral("宋体"), 12, true);
    for (int i = 0; i < 5; ++i) {
        imgYLXK[i] = pictureLabel(Picture1, QStringLiteral("imgYLXK_%1").arg(i), {1, previewTops[i], 84, 63});
        imgYLXK[i]->setCursor(Qt::PointingHandCursor);
        // Preview clicks are handled in eventFilter, on release.
        imgYLXK[i]->installEventFilter(this);
        Label2[i] = new QLabel(QString::number(i + 1), this);
        Label2[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
        Label2[i]->move(678, previewTops[i] + 17);
        Label2[i]->setFont(numberFont);
        setTextColor(Label2[i], QColor(255, 255, 0));
        Label2[i]->adjustSize();
    }
    // Under the preview column, in the gap above the buttons.
    lblKeys = new QLabel(QStringLiteral("按 1–5 选择像框"), this);
    lblKeys->setObjectName(QStringLiteral("lblKeys"));
    lblKeys->setFont(uiFont(QStringLiteral("宋体"), 9));
    setTextColor(lblKeys, QColor(255, 255, 0));
    lblKeys->adjustSize();
    // Centres the hint under the 106-pixel preview column, which starts at x = 688.
    lblKeys->move(688 + (106 - lblKeys->width()) / 2, 372);
    scrV = new QScrollBar(Qt::Vertical, Picture1);
    scrV->setObjectName(QStringLiteral("scrV"));
    scrV->setGeometry(87, 0, 16, 329);
    // A range of 0 to 0 means the category has no frames; ScanFrameFolder sets 1 upward when it
    // has any.
    scrV->setRange(0, 0);
    scrV->setPageStep(5);
    scrV->setFocusPolicy(Qt::StrongFocus);
    scrV->installEventFilter(this);
    cobDIR = new QComboBox(Picture1);
    cobDIR->setObjectName(QStringLiteral("cobDIR"));
    // Pick-only: a typed name could lead the listing, which deletes empty
    // frames and writes companions, to any folder.
    cobDIR->setEditable(false);
    cobDIR->setGeometry(0, 328, 105, 23);
    setListColors(cobDIR, QColor(255, 248, 240));

    const QStyle::StandardPixmap arrows[2] = {QStyle::SP_ArrowLeft, QStyle::SP_ArrowRight};
    // The arrows flank the category row: buttons sit at 60 + 116 i, so the fifth ends at 635 and
    // the right arrow starts at 640.
    const int arrowLefts[2] = {28, 640};
    for (int i = 0; i < 2; ++i) {
        cmdTypeMove[i] = new QPushButton(this);
        cmdTypeMove[i]->setObjectName(QStringLiteral("cmdTypeMove_%1").arg(i));
        cmdTypeMove[i]->setGeometry(arrowLefts[i], 538, 27, 37);
        cmdTypeMove[i]->setIcon(style()->standardIcon(arrows[i]));
        cmdTypeMove[i]->setFocusPolicy(Qt::ClickFocus);
        setBackground(cmdTypeMove[i], kCategoryGreen);
        connect(cmdTypeMove[i], &QPushButton::clicked, this, [this, i] { cmdTypeMove_Click(i); });
    }
    const QFont categoryFont = uiFont(QStringLiteral("宋体"), 15.75);
    for (int i = 0; i < 5; ++i) {
        cmdTypeSel[i] = new QPushButton(this);
        cmdTypeSel[i]->setObjectName(QStringLiteral("cmdTypeSel_%1").arg(i));
        cmdTypeSel[i]->setGeometry(60 + 116 * i, 538, 111, 37);
        cmdTypeSel[i]->setFont(categoryFont);
        cmdTypeSel[i]->setFocusPolicy(Qt::ClickFocus);
        setBackground(cmdTypeSel[i], kCategoryGreen);
        // Stays hidden until showCategoryPage gives the button a category to show.
        cmdTypeSel[i]->hide();
    }

    cmdDel = makeButton(this, QStringLiteral("cmdDel"), {690, 394, 100, 32}, QStringLiteral("删除像框"),
                        QColor(255, 0, 255));
    cmdOK = makeButton(this, QStringLiteral("cmdOK"), {690, 433, 100, 32}, QStringLiteral("确  定"),
                       QColor(0, 0, 255));
    cmdCancel = makeButton(this, QStringLiteral("cmdCancel"), {690, 473, 100, 32}, QStringLiteral("取  消"),
                           QColor(255, 0, 0));

    lblTip = new QLabel(QStringLiteral("数据处理中,请稍候..."), this);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setFont(uiFont(QStringLiteral("宋体"), 15.75, true));
    setTextColor(lblTip, QColor(0, 0, 255));
    lblTip->adjustSize();
    lblTip->move(264, 508);
    lblTip->hide();
    lneProgress = new QFrame(this);
    lneProgress->setObjectName(QStringLiteral("lneProgress"));
    lneProgress->setGeometry(28, 509, 642, 20); // 20 pixels thick around y = 519
    setBackground(lneProgress, QColor(255, 0, 0));
    lneProgress->hide();

    grid = new FrameGrid(*this);

    // Owned by the screen: once it is gone, a mask still being made reports
    // to no one.
    maskWatcher_ = new QFutureWatcher<MaskOutcome>(this);
    // The watcher's progress and finish reach the screen only through these two slots.
    connect(maskWatcher_, &QFutureWatcherBase::progressValueChanged, this, &frmXKSel::showMaskProgress);
    connect(maskWatcher_, &QFutureWatcherBase::finished, this, &frmXKSel::maskFinished);

    connect(scrV, &QScrollBar::valueChanged, this, &frmXKSel::scrV_Change);
    connect(cobDIR, &QComboBox::activated, this, &frmXKSel::cobDIR_Click);
    for (int i = 0; i < 5; ++i)
        connect(cmdTypeSel[i], &QPushButton::clicked, this,
                [this, i] { grid->cmdTypeSel_Click(cmdTypeSel[i]->text()); });
    connect(cmdDel, &LQCommand::Click, this, &frmXKSel::cmdDel_Click);
    connect(cmdOK, &LQCommand::Click, this, &frmXKSel::cmdOK_Click);
    connect(cmdCancel, &LQCommand::Click, this, &frmXKSel::cmdCancel_Click);

    loaded_ = loadTemplate();
    if (!loaded_) {
        prompts().message(this, QStringLiteral("无法读取所选模板的相片位置，请重新选择模板。"), programTitle(),
                          Prompts::Icon::Warning, Prompts::Buttons::Ok);
        // A zero timer defers leaving, so the screen is hidden and closed after the constructor
        // has returned instead of inside it.
        QTimer::singleShot(0, this, &frmXKSel::leaveForMain);
        return;
    }
    SelectedSlot = 0;
    SelectSlot(0, Qt::LeftButton);
    listCategories();
    cobDIR->setCurrentIndex(cobDIR->count() ? 0 : -1);
    CategoryPage = 1;
    // With CategoryPage at 1, stepping back stays on page 1; the call just draws the first page of
    // buttons.
    cmdTypeMove_Click(0);
    // ScanFrameFolder clamps the scroller into its new range, so a category with frames leaves it
    // at 1 and its previews are shown.
    if (cobDIR->count())
        cobDIR_Click();
    AppState &state = appState();
    // One empty entry per slot, filled in by takeFrame as frames are taken.
    state.SlotFrameFiles = QStringList(slotCount());
    state.SlotMaskFiles = QStringList(slotCount());
    ShowSkin(this, currentSkinId());
    SetNumLock(false);
    installScreenRules(this, [this] { cmdCancel_Click(); }, scrV);
    // Keys go to previewKey before the focused widget sees them.
    setKeyPreview(this, [this](QWidget *target, QKeyEvent *event) {
        return previewKey(target, event->key(), event->modifiers());
    });
    markDiscarding(cmdDel);
    markDiscarding(cmdCancel);
    updateKeypadPath();
}

frmXKSel::~frmXKSel() = default;

// ps_no in mb gives the slot count n, and the first n rows of ps give the slot boxes. Fields 1 to
// 4 of a row are left, top, width and height in 640-wide units. Returns false and builds nothing
// when the check below fails.
bool frmXKSel::loadTemplate()
{
    QString status;
    const QString id = QString::number(appState().CurTemplateId);
    const RecordSetPtr count = RunSql(QStringLiteral("select ps_no from mb where mb_id = ") + id, status);
    const int n = count && count->recordCount() > 0 ? count->field(0).toInt() : 0;
    const RecordSetPtr rows = RunSql(QStringLiteral("select * from ps where mb_id = ") + id, status);
    // A template needs a slot row for every slot it counts; a count beyond
    // its rows or past the slot maximum (or no readable database) leaves
    // nothing sound to put frames into.
    if (n < 1 || n > MaxTemplateSlots || !rows || rows->recordCount() < n) {
        logWarning(QStringLiteral("frame selection: template %1 cannot be read: %2").arg(id, status));
        return false;
    }
    // At the fixed width of 640 the scale is 1, so a stored 100.4 becomes 100 pixels.
    const double scale = picMB->width() / 640.0;
    rows->moveFirst();
    for (int k = 0; k < n; ++k, rows->moveNext()) {
        auto *image = new QLabel(picMB);
        image->setObjectName(QStringLiteral("imgXK_%1").arg(k));
        image->setScaledContents(true);
        image->setFrameShape(QFrame::Box);
        image->setToolTip(QStringLiteral("右键单击删除图片"));
        const auto column = [&](int c) { return qRound(rows->field(c).toDouble() * scale); };
        image->setGeometry(column(1), column(2), column(3), column(4));
        image->installEventFilter(this);
        image->show();
        imgXK.append(image);
    }
    // One stored picture per slot, kept beside the slot labels.
    slotFrames_.assign(size_t(n), QImage());
    // Slot labels are created after the outline, so it has to be raised back on top of them.
    shpSel->raise();
    return true;
}

void frmXKSel::listCategories()
{
    cobDIR->addItems(frameCategories(frameRoot()));
}

// Page p shows categories 4(p − 1) to 4(p − 1) + 4. Page 2 therefore shows items 4 to 8, and any
// button past the last item is hidden.
void frmXKSel::showCategoryPage()
{
    for (int i = 0; i < 5; ++i) {
        const int position = 4 * (CategoryPage - 1) + i;
        cmdTypeSel[i]->setVisible(position < cobDIR->count());
        if (position < cobDIR->count())
            cmdTypeSel[i]->setText(cobDIR->itemText(position));
    }
}

void frmXKSel::cmdTypeMove_Click(int index)
{
    // With 9 categories, forward steps go page 1 → 2 (9 > 4) and 2 → 3 (9 > 8), then stop at 3 (9
    // ≤ 12). Page 3 shows only item 8.
    if (index == 1) {
        // Pages step by four over five buttons, so neighbours share one category.
        if (cobDIR->count() <= 4 * CategoryPage)
            return;
        ++CategoryPage;
    } else {
        CategoryPage = qMax(1, CategoryPage - 1);
    }
    showCategoryPage();
}

QString frmXKSel::categoryFolder() const
{
    // Empty text when no category is current or the name is refused, which lists nothing.
    return xq::categoryFolder(frameRoot(), cobDIR->currentText());
}

void frmXKSel::cobDIR_Click()
{
    const QString folder = categoryFolder();
    ScanFrameFolder(folder);
    // A non-zero value after the scan means the category has frames.
    if (scrV->value() != 0) {
        PreviewStart = 1;
        // Blocking the signal keeps scrV_Change from drawing the previews a second time; the call
        // below draws them even when the value was already 1.
        const QSignalBlocker quiet(scrV);
        scrV->setValue(1);
        ShowPreviews(folder);
    } else {
        for (QLabel *preview : imgYLXK)
            preview->clear();
    }
}

// Listing uses the default EmptyFrames::Delete, so a zero-byte frame in the folder is removed
// here. It clears all five previews and sets the scroller range without drawing anything.
void frmXKSel::ScanFrameFolder(const QString &path)
{
    const QString folder = slashed(path);
    FrameNames.clear();
    for (QLabel *preview : imgYLXK)
        preview->clear();
    FrameNames = listFrames(folder);
    // The previews are shown by whoever scanned, once.
    const QSignalBlocker quiet(scrV);
    if (FrameNames.isEmpty())
        scrV->setRange(0, 0);
    else
        scrV->setRange(1, FrameNames.size() > 4 ? int(FrameNames.size()) - 4 : 1);
}

// Each preview uses the frame's list thumbnail when companionUsable accepts it, otherwise the
// frame itself. No thumbnail is written here.
void frmXKSel::ShowPreviews(const QString &path)
{
    PreviewFiles = {};
    const QString folder = slashed(path);
    for (int i = 0; i < 5; ++i) {
        const int j = PreviewStart + i; // frame number, from 1
        // Only reached with fewer than five frames, whose unused previews ScanFrameFolder has
        // already cleared.
        if (j > FrameNames.size())
            continue;
        const QString name = FrameNames[j - 1];
        const QString thumbnail = listThumbnailPath(folder + name);
        QImage picture;
        QString error;
        if (!loadFrameFile(picture, companionUsable(thumbnail) ? thumbnail : folder + name, &error)) {
            showError(FrameProblem::Unreadable, error);
            // Reports the unreadable frame and leaves the remaining previews as they are.
            return;
        }
        imgYLXK[i]->setPixmap(QPixmap::fromImage(picture));
        PreviewFiles[i] = folder + name;
    }
}

void frmXKSel::scrV_Change(int value)
{
    // Zero is the empty-category range, with nothing to show.
    if (value == 0)
        return;
    PreviewStart = value;
    ShowPreviews(categoryFolder());
}

void frmXKSel::SelectSlot(int slot, Qt::MouseButton button)
{
    // Ignores slot numbers outside the template and any change while a mask is being made.
    if (slot < 0 || slot >= slotCount() || makingMask())
        return;
    for (QLabel *image : imgXK)
        image->setFrameStyle(QFrame::Box | QFrame::Plain);
    imgXK[slot]->setFrameStyle(QFrame::Panel | QFrame::Raised); // the selected slot stands out
    shpSel->setGeometry(imgXK[slot]->geometry());
    SelectedSlot = slot;
    // A right click both selects the slot and empties it.
    if (button == Qt::RightButton) {
        imgXK[slot]->clear();
        slotFrames_[size_t(slot)] = QImage();
    }
}

bool frmXKSel::slotHasFrame(int slot) const
{
    return slot >= 0 && slot < slotCount() && hasPicture(imgXK[slot]);
}

void frmXKSel::imgYLXK_Click(int index)
{
    // An empty preview picks nothing.
    if (!hasPicture(imgYLXK[index]))
        return;
    // Once taken, selection moves to the next slot and wraps around: with 3 slots, slot 2 is
    // followed by slot 0.
    assignFrame(PreviewFiles[index], [this] { SelectSlot((SelectedSlot + 1) % slotCount(), Qt::LeftButton); });
}

void frmXKSel::assignFrame(const QString &framePath, std::function<void()> taken)
{
    // One frame at a time: a second pick would start a second mask or fill
    // a slot the first one is still on its way to.
    if (makingMask())
        return;
    // The slot is fixed now, at pick time, so the frame still lands there even if the mask takes a
    // while.
    PickedFrame frame{SelectedSlot, framePath, QImage(), std::move(taken)};
    QString error;
    if (!loadFrameFile(frame.picture, framePath, &error)) {
        showError(FrameProblem::Unreadable, error);
        return;
    }
    // The mask before the slot: a frame without one would reach the live
    // picture as an opaque box (or show another set's mask), so it is not
    // taken until its mask is there.
    const QString mask = maskPath(framePath);
    if (companionUsable(mask)) {
        takeFrame(std::move(frame));
        return;
    }
    // Starts the bar at zero width before the first progress report arrives.
    lneProgress->resize(0, lneProgress->height());
    lneProgress->show();
    lblTip->show();
    maskWatcher_->setFuture(makeFrameMaskInBackground(frame.picture, mask));
    // The watcher's finished signal comes through the event loop after this returns, so
    // maskFinished finds pending_ already set.
    pending_ = std::move(frame);
}

// With lneProgress at x = 28, column 0 gives a width of 3. Column 639 and the final report of 640
// both reach 670, the full width of 642.
void frmXKSel::showMaskProgress(int column)
{
    // The red bar grows a pixel a column: its right end at column + 31,
    // at 670 when every column is done.
    const int rightEnd = column >= FrameMaskWidth ? 670 : column + 31;
    lneProgress->resize(rightEnd - lneProgress->x(), lneProgress->height());
}

void frmXKSel::maskFinished()
{
    // closeEvent empties pending_, so a mask that finishes later is simply ignored.
    if (!pending_)
        return; // the screen was left meanwhile
    PickedFrame frame = std::move(*pending_);
    pending_.reset();
    lneProgress->hide();
    lblTip->hide();
    const QFuture<MaskOutcome> future = maskWatcher_->future();
    // A future with no result counts as a failed mask, with empty error text.
    const MaskOutcome outcome = future.resultCount() > 0 ? future.result() : MaskOutcome{};
    if (!outcome.made) {
        showError(FrameProblem::NoMask, outcome.error);
        return;
    }
    takeFrame(std::move(frame));
}

// The mask path is derived again from the frame path ("m" + stem + "bmp"). The taken callback runs
// last, after the slot and the app state both hold the frame.
void frmXKSel::takeFrame(PickedFrame frame)
{
    const int s = frame.slot;
    imgXK[s]->setPixmap(QPixmap::fromImage(frame.picture));
    slotFrames_[size_t(s)] = frame.picture;
    AppState &state = appState();
    state.SlotFrameFiles[s] = frame.framePath;
    state.SlotMaskFiles[s] = maskPath(frame.framePath);
    if (frame.taken)
        frame.taken();
}

void frmXKSel::cmdDel_Click()
{
    if (makingMask() || !slotHasFrame(SelectedSlot))
        return;
    imgXK[SelectedSlot]->clear();
    slotFrames_[size_t(SelectedSlot)] = QImage();
    // The grid's counter goes up by one per deletion, but never past slotCount().
    if (grid->counter() < slotCount())
        grid->setCounter(grid->counter() + 1);
}

void frmXKSel::cmdOK_Click()
{
    if (makingMask())
        return;
    // Confirming needs a picture in every slot, checked in slot order.
    for (int k = 0; k < slotCount(); ++k) {
        if (!slotHasFrame(k)) {
            prompts().message(this, QStringLiteral("请先选择像框背景"), programTitle(), Prompts::Icon::None,
                              Prompts::Buttons::Ok);
            return;
        }
    }
    // The set's folder and its psinfo.dat come first: without them the shots
    // would have nowhere to go, or a set given up half-way could not be
    // opened from the history, so the main screen goes back to idle (which
    // removes the empty folder) instead of getting ready.
    AppState &state = appState();
    QString error;
    state.PhotoSetPath = CreatePhotoSetFolder(programFile(QStringLiteral("photo")), QDateTime::currentDateTime(),
                                              &error);
    if (state.PhotoSetPath.isEmpty() ||
        !WritePsInfo(state.PhotoSetPath, state.CurTemplateId, state.SlotFrameFiles.mid(0, slotCount()), &error)) {
        showError(FrameProblem::NoPhotoSet, error);
        leaveForMain();
        return;
    }
    MainScreen *main = mainScreenOperations();
    if (!state.CameraOnline && main) {
        main->ChangeGet();
        SetNumLock(true);
    }
    if (main)
        main->readyForShooting(slotCount());
    // Hidden first, then the main screen is shown and given the focus, and only then is this
    // screen closed.
    state.ReshootPending = false;
    hide();
    showScreen(ScreenId::Main);
    if (main)
        main->focusShot();
    close();
}

void frmXKSel::cmdCancel_Click()
{
    PlayWave(soundFile(QStringLiteral("cancel.wav")));
    leaveForMain();
}

// Resets the chosen template to 0 before showing the idle main screen.
void frmXKSel::leaveForMain()
{
    hide();
    appState().CurTemplateId = 0;
    showIdleMainScreen();
    close();
}

// The system's detail goes only to the log; the user sees a fixed message for each kind of
// problem.
void frmXKSel::showError(FrameProblem problem, const QString &detail)
{
    logWarning(QStringLiteral("frame selection: ") + detail);
    QString text;
    switch (problem) {
    case FrameProblem::Unreadable:
        text = QStringLiteral("像框图片无法显示，请选择其他像框，或检查像框文件夹。");
        break;
    case FrameProblem::NoMask:
        text = QStringLiteral("像框文件夹无法写入，这个像框不能使用。请检查像框文件夹，或选择其他像框。");
        break;
    case FrameProblem::NoThumbnail:
        text = QStringLiteral("像框缩略图无法保存，请检查像框文件夹。");
        break;
    case FrameProblem::NoPhotoSet:
        text = QStringLiteral("相片文件夹无法建立，相片不能保存。请检查程序文件夹。");
        break;
    }
    prompts().message(this, text, programTitle(), Prompts::Icon::Critical, Prompts::Buttons::Ok);
}

void frmXKSel::changeEvent(QEvent *event)
{
    // The sound plays each time the window becomes active, not only on first showing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        PlayWave(soundFile(QStringLiteral("bkphoto")));
    QWidget::changeEvent(event);
}

void frmXKSel::closeEvent(QCloseEvent *event)
{
    // A frame still waiting for its mask is dropped: the set it was meant
    // for has been confirmed or given up, and its slot is about to go.
    pending_.reset();
    // Every slot box but the first is deleted, so a later template builds its own.
    while (imgXK.size() > 1) {
        QLabel *image = imgXK.takeLast();
        image->clear();
        delete image;
    }
    setPalette(QPalette());
    event->accept();
}

// A press on a slot box selects it, and a right-button press also empties it. A preview acts on a
// left-button release still inside it, so dragging off the preview cancels the pick.
bool frmXKSel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        const auto slot = imgXK.indexOf(static_cast<QLabel *>(watched));
        if (slot >= 0) {
            SelectSlot(int(slot), static_cast<QMouseEvent *>(event)->button());
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *release = static_cast<QMouseEvent *>(event);
        for (int i = 0; i < 5; ++i) {
            if (watched == imgYLXK[i] && release->button() == Qt::LeftButton &&
                imgYLXK[i]->rect().contains(release->position().toPoint())) {
                imgYLXK_Click(i);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool frmXKSel::previewKey(const QWidget *target, int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad's digits, whatever has the focus and in either Num Lock
    // state: with Num Lock off its 4 and 6 arrive as Left and Right and would
    // otherwise step through the keypad path instead.
    const int digit = keypadDigit(key, modifiers);
    // Digits 1 to 5 are consumed even when the matching preview is hidden.
    if (digit >= 1 && digit <= 5) {
        if (imgYLXK[digit - 1]->isVisibleTo(this))
            imgYLXK_Click(digit - 1);
        return true;
    }
    const bool onScroller = target == scrV;
    if (digit == 6 || (onScroller && (key == Qt::Key_Right || key == Qt::Key_Left))) {
        // Stepping back adds slotCount() − 1 instead of subtracting 1, which keeps the remainder
        // non-negative: with 3 slots, slot 0 goes to (0 + 2) % 3 = 2.
        const int step = key == Qt::Key_Left ? slotCount() - 1 : 1;
        SelectSlot((SelectedSlot + step) % slotCount(), Qt::LeftButton);
        return true;
    }
    // Enter, or the keypad's slash, confirms only while the scroller has the focus.
    if (onScroller && (key == Qt::Key_Return || key == Qt::Key_Enter ||
                       (key == Qt::Key_Slash && (modifiers & Qt::KeypadModifier)))) {
        cmdOK_Click();
        return true;
    }
    return false;
}

void frmXKSel::updateKeypadPath()
{
    // Top to bottom: the slot boxes, the preview column with its scroller and
    // category list, or the grid in its place, the buttons, then the
    // category row along the bottom.
    QList<QWidget *> slotBoxes(imgXK.begin(), imgXK.end());
    QList<QWidget *> previews(imgYLXK.begin(), imgYLXK.end());
    QList<QWidget *> thumbnails(grid->imgList.begin(), grid->imgList.end());
    QList<QWidget *> categories{cmdTypeMove[0]};
    categories += QList<QWidget *>(cmdTypeSel.begin(), cmdTypeSel.end());
    categories << cmdTypeMove[1];
    // The open grid covers the slot boxes and the preview column: they stay
    // shown underneath but must not take the focus out of sight.
    if (grid->picXKBox->isVisible())
        setKeypadPath(this, {thumbnails, {grid->vsList}, {grid->cmdSwitchView}, {cmdDel}, {cmdOK}, {cmdCancel},
                             categories});
    else
        setKeypadPath(this, {slotBoxes, previews, {scrV}, {cobDIR}, {cmdDel}, {cmdOK}, {cmdCancel}, categories});
}

} // namespace xq
