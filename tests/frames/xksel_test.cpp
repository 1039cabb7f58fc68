#include "compose/digitalphoto.h"
#include "compose/frmxqpai.h"
#include "controls/lqcommand.h"
#include "frames/framegrid.h"
#include "frames/framelibrary.h"
#include "frames/frmxksel.h"
#include "frames/photosetfolder.h"
#include "platform/log.h"
#include "shell/appstate.h"
#include "shell/screens.h"
#include "templates/templatedb.h"
#include "fixtures.h"
#include "templatefixture.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <csignal>
#include <sys/resource.h>
#include "testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace xq;

namespace {

// A small frame picture: a colour with a white window in the middle, so
// every frame has a mask with holes and a thumbnail of its own colour.
QImage smallFrame(int hue)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(hue % 360, 200, 200));
    for (int y = 12; y < 36; ++y)
        for (int x = 16; x < 48; ++x)
            picture.setPixel(x, y, qRgb(255, 255, 255));
    return picture;
}

// What the log gained since it was `before` bytes long.
QString logSince(qint64 before)
{
    QFile log(logFilePath());
    if (!log.open(QIODevice::ReadOnly) || !log.seek(qMin(before, log.size())))
        return {};
    return QString::fromUtf8(log.readAll());
}

qint64 logSize()
{
    return QFileInfo(logFilePath()).size();
}

// A customer's message: Chinese text, no system text or file name in it.
bool customerText(const QString &text)
{
    return !text.isEmpty() && !text.contains(QRegularExpression(QStringLiteral("[A-Za-z/]")));
}

class FrameSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XQPAI_CAMERA", "none");
        resetAppState();
        appState().SkinId = QStringLiteral("101");
        QDir(folder.path()).mkpath(QStringLiteral("photo"));
    }

    void TearDown() override { setMainScreen(nullptr); }

    // The template 1 with `slots` slots side by side.
    void useTemplate(int slotTotal)
    {
        QList<QRect> rows;
        for (int k = 0; k < slotTotal; ++k)
            rows.append(QRect(10 + 150 * k, 100, 140, 105));
        test::writeTemplateDatabase(folder.path(), {{1, rows}});
        appState().CurTemplateId = 1;
        appState().SlotCount = slotTotal;
    }

    // Category folder `name` with `count` bitmap frames f01.bmp ... .
    QStringList addCategory(const QString &name, int count)
    {
        const QDir category(folder.file(QStringLiteral("bkg/") + name));
        category.mkpath(QStringLiteral("."));
        QStringList paths;
        for (int i = 1; i <= count; ++i) {
            const QString path = category.filePath(QStringLiteral("f%1.bmp").arg(i, 2, 10, QLatin1Char('0')));
            EXPECT_TRUE(smallFrame(i * 37).save(path, "BMP"));
            paths.append(path);
        }
        return paths;
    }

    std::unique_ptr<frmXKSel> open()
    {
        auto screen = std::make_unique<frmXKSel>();
        EXPECT_TRUE(screen->loaded());
        return screen;
    }

    // Lets a mask made off the screen's thread come back to the screen.
    static void waitForMask(const frmXKSel &screen)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.makingMask(); }, 10000));
    }

    // Preview `index` clicked, and its mask made when it was missing.
    static void pick(frmXKSel &screen, int index)
    {
        screen.imgYLXK_Click(index);
        waitForMask(screen);
    }

    // A key on the preview scroll bar, and a mask it started made.
    static void press(frmXKSel &screen, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::KeypadModifier)
    {
        QTest::keyClick(screen.scrV, key, modifiers);
        waitForMask(screen);
    }

    static QStringList shownCategories(const frmXKSel &screen)
    {
        QStringList shown;
        for (QPushButton *b : screen.cmdTypeSel)
            if (!b->isHidden())
                shown << b->text();
        return shown;
    }

    test::TempProgramFolder folder;
    test::ScriptedSeams seams;
};

// Five buttons over pages that step by four: neighbours share a category.
TEST_F(FrameSelection, CategoryButtonsPageByFour)
{
    struct Case {
        int categories;
        QList<int> page1, afterRight, afterSecondRight;
    };
    const Case cases[] = {
        {4, {0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {5, {0, 1, 2, 3, 4}, {4}, {4}},
        {6, {0, 1, 2, 3, 4}, {4, 5}, {4, 5}},
    };
    useTemplate(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.categories);
        QDir(folder.file(QStringLiteral("bkg"))).removeRecursively();
        for (int i = 0; i < c.categories; ++i)
            addCategory(QStringLiteral("cat%1").arg(i), 1);
        auto screen = open();
        auto captions = [&](const QList<int> &positions) {
            QStringList texts;
            for (int p : positions)
                texts << screen->cobDIR->itemText(p);
            return texts;
        };
        EXPECT_EQ(shownCategories(*screen), captions(c.page1));
        screen->cmdTypeMove[1]->click();
        EXPECT_EQ(shownCategories(*screen), captions(c.afterRight));
        screen->cmdTypeMove[1]->click();
        EXPECT_EQ(shownCategories(*screen), captions(c.afterSecondRight));
        screen->cmdTypeMove[0]->click();
        screen->cmdTypeMove[0]->click();
        EXPECT_EQ(shownCategories(*screen), captions(c.page1));
        EXPECT_EQ(screen->CategoryPage, 1);
    }
}

TEST_F(FrameSelection, PreviewScrollRangeFollowsTheFrameCount)
{
    useTemplate(1);
    addCategory(QStringLiteral("a"), 3);
    addCategory(QStringLiteral("b"), 9);
    auto screen = open();

    screen->cobDIR->setCurrentText(QStringLiteral("a"));
    screen->cobDIR_Click();
    EXPECT_EQ(screen->scrV->minimum(), 1);
    EXPECT_EQ(screen->scrV->maximum(), 1);
    EXPECT_FALSE(screen->imgYLXK[2]->pixmap().isNull());
    EXPECT_TRUE(screen->imgYLXK[3]->pixmap().isNull());
    EXPECT_TRUE(screen->imgYLXK[4]->pixmap().isNull());

    screen->cobDIR->setCurrentText(QStringLiteral("b"));
    screen->cobDIR_Click();
    EXPECT_EQ(screen->scrV->maximum(), 5);
    screen->scrV->setValue(5);
    QStringList shown;
    for (const QString &file : screen->PreviewFiles)
        shown << QFileInfo(file).fileName();
    EXPECT_EQ(shown, screen->FrameNames.mid(4, 5)); // frames 5 to 9 in listing order
}

// Assignments fill the slots in order and wrap to the first; the arrows
// wrap both ways; each first use writes the frame's mask.
TEST_F(FrameSelection, AssignmentWalksTheSlotsAndWraps)
{
    useTemplate(3);
    addCategory(QStringLiteral("a"), 2);
    auto screen = open();
    const QStringList frames = {screen->PreviewFiles[0], screen->PreviewFiles[1]};

    QTest::keyClick(screen->scrV, Qt::Key_Left);
    EXPECT_EQ(screen->SelectedSlot, 2);
    QTest::keyClick(screen->scrV, Qt::Key_Right);
    EXPECT_EQ(screen->SelectedSlot, 0);

    press(*screen, Qt::Key_2);
    press(*screen, Qt::Key_1);
    pick(*screen, 1);
    EXPECT_EQ(screen->SelectedSlot, 0);
    const AppState &state = appState();
    EXPECT_EQ(state.SlotFrameFiles, (QStringList{frames[1], frames[0], frames[1]}));
    EXPECT_EQ(state.SlotMaskFiles, (QStringList{maskPath(frames[1]), maskPath(frames[0]), maskPath(frames[1])}));
    for (const QString &frame : frames)
        EXPECT_TRUE(QFile::exists(maskPath(frame)));
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(screen->slotHasFrame(k));
    EXPECT_TRUE(screen->isEnabled());
    EXPECT_TRUE(screen->lneProgress->isHidden());
}

// The keypad's digits pick previews 1 to 5 and its 6 steps to the next slot,
// alike with Num Lock on (digits) and off (navigation keys): each does what
// the preview's click or the Right arrow does.
TEST_F(FrameSelection, KeypadDigitsWorkWithNumLockOnOrOff)
{
    useTemplate(2);
    addCategory(QStringLiteral("a"), 5);
    auto screen = open();
    struct Case {
        int digit;
        Qt::Key numLockOn, numLockOff;
        std::function<void()> action;
    };
    const Case cases[] = {
        {1, Qt::Key_1, Qt::Key_End, [&] { screen->imgYLXK_Click(0); }},
        {2, Qt::Key_2, Qt::Key_Down, [&] { screen->imgYLXK_Click(1); }},
        {3, Qt::Key_3, Qt::Key_PageDown, [&] { screen->imgYLXK_Click(2); }},
        {4, Qt::Key_4, Qt::Key_Left, [&] { screen->imgYLXK_Click(3); }},
        {5, Qt::Key_5, Qt::Key_Clear, [&] { screen->imgYLXK_Click(4); }},
        {6, Qt::Key_6, Qt::Key_Right, [&] { QTest::keyClick(screen->scrV, Qt::Key_Right); }},
    };
    // Slot 0 selected and empty; then one key or action.
    auto outcome = [&](const std::function<void()> &act) {
        screen->SelectSlot(0, Qt::RightButton);
        act();
        waitForMask(*screen);
        return std::pair(screen->SelectedSlot, appState().SlotFrameFiles.value(0));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.digit);
        const auto expected = outcome(c.action);
        EXPECT_EQ(expected.first, 1);
        EXPECT_EQ(outcome([&] { QTest::keyClick(screen->scrV, c.numLockOn, Qt::KeypadModifier); }), expected);
        EXPECT_EQ(outcome([&] { QTest::keyClick(screen->scrV, c.numLockOff, Qt::KeypadModifier); }), expected);
    }
    EXPECT_FALSE(screen->lblKeys->isHidden());
    EXPECT_FALSE(screen->lblKeys->geometry().intersects(screen->Picture1->geometry()));
    EXPECT_FALSE(screen->lblKeys->geometry().intersects(screen->cmdDel->geometry()));
}

// A right click selects a slot and takes its frame out; OK then asks for
// a frame in every slot and stays.
TEST_F(FrameSelection, OkNeedsAFrameInEverySlot)
{
    useTemplate(2);
    addCategory(QStringLiteral("a"), 1);
    auto screen = open();
    pick(*screen, 0);
    pick(*screen, 0);
    QTest::mouseClick(screen->imgXK[1], Qt::RightButton);
    EXPECT_EQ(screen->SelectedSlot, 1);
    EXPECT_FALSE(screen->slotHasFrame(1));
    screen->cmdOK_Click();
    EXPECT_EQ(seams.messages, QStringList{QStringLiteral("请先选择像框背景")});
    EXPECT_EQ(QDir(folder.file(QStringLiteral("photo"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList());
}

// A frame whose mask cannot be written (a folder stands where it goes) is
// not taken: a filled slot keeps its frame, an empty one stays empty, the
// shared state names no file for it, and OK still asks for a frame.
TEST_F(FrameSelection, FrameWithoutAMaskIsNotTaken)
{
    useTemplate(2);
    addCategory(QStringLiteral("a"), 2);
    auto screen = open();
    const QString taken = screen->PreviewFiles[0], refused = screen->PreviewFiles[1];
    ASSERT_TRUE(QDir().mkpath(maskPath(refused)));
    pick(*screen, 0); // slot 0 gets a frame, its mask is made
    screen->SelectSlot(0, Qt::LeftButton);
    seams.messages.clear();
    pick(*screen, 1); // over the frame in slot 0
    EXPECT_EQ(screen->SelectedSlot, 0);
    screen->SelectSlot(1, Qt::LeftButton);
    pick(*screen, 1); // into the empty slot 1
    EXPECT_EQ(screen->SelectedSlot, 1);
    EXPECT_EQ(seams.messages.size(), 2);

    QImage takenPicture;
    ASSERT_TRUE(loadFrameFile(takenPicture, taken));
    EXPECT_EQ(screen->imgXK[0]->pixmap().toImage().pixel(0, 0), takenPicture.pixel(0, 0));
    EXPECT_FALSE(screen->slotHasFrame(1));
    const AppState &state = appState();
    EXPECT_EQ(state.SlotFrameFiles, (QStringList{taken, QString()}));
    EXPECT_EQ(state.SlotMaskFiles, (QStringList{maskPath(taken), QString()}));
    EXPECT_TRUE(screen->isEnabled());

    seams.messages.clear();
    screen->cmdOK_Click();
    EXPECT_EQ(seams.messages, QStringList{QStringLiteral("请先选择像框背景")});
    EXPECT_EQ(test::folderEntries(folder.file(QStringLiteral("photo"))), QStringList());
}

// A pick whose mask is missing waits for it, with the progress line and the
// wait text shown, and the slot takes the frame once the mask is done;
// meanwhile picks, slot changes, 删除像框 and OK are not taken, so no second
// mask is started and no slot changes under the waiting frame.
TEST_F(FrameSelection, PicksWaitForTheMaskBeingMade)
{
    useTemplate(2);
    addCategory(QStringLiteral("a"), 2);
    auto screen = open();
    const QString first = screen->PreviewFiles[0], second = screen->PreviewFiles[1];

    screen->imgYLXK_Click(0);
    ASSERT_TRUE(screen->makingMask());
    EXPECT_FALSE(screen->lneProgress->isHidden());
    EXPECT_FALSE(screen->lblTip->isHidden());
    EXPECT_TRUE(screen->isEnabled()); // the cancel and browsing stay live
    screen->imgYLXK_Click(1);
    QTest::keyClick(screen->scrV, Qt::Key_2, Qt::KeypadModifier);
    QTest::keyClick(screen->scrV, Qt::Key_Right);
    QTest::mouseClick(screen->imgXK[1], Qt::RightButton);
    screen->cmdDel_Click();
    screen->cmdOK_Click();
    EXPECT_EQ(screen->SelectedSlot, 0);
    EXPECT_FALSE(screen->slotHasFrame(0));

    waitForMask(*screen);
    EXPECT_TRUE(screen->slotHasFrame(0));
    EXPECT_FALSE(screen->slotHasFrame(1));
    EXPECT_EQ(screen->SelectedSlot, 1);
    EXPECT_EQ(appState().SlotFrameFiles, (QStringList{first, QString()}));
    EXPECT_TRUE(QFile::exists(maskPath(first)));
    EXPECT_FALSE(QFile::exists(maskPath(second)));
    EXPECT_TRUE(screen->lneProgress->isHidden());
    EXPECT_TRUE(screen->lblTip->isHidden());
    EXPECT_EQ(seams.messages, QStringList());
}

// The screen may go at any moment while a mask is made off its thread: by
// Esc, by keypad "*" (the idle return runs the same cancel) or by being
// deleted, the cancel already waiting when the frame is picked, or coming
// after more and more event-loop passes until the mask was done before it.
// Nothing touches the screen once it is gone, nothing of the given-up set
// reaches the shared state later, and the mask on disk is at every moment
// either missing or whole.
TEST_F(FrameSelection, CancelAtAnyMomentOfMaskMakingIsSafe)
{
    useTemplate(2);
    const QString frame = addCategory(QStringLiteral("a"), 1).value(0);
    const QString mask = maskPath(frame);
    QByteArray wholeMask;
    {
        QTemporaryDir scratch;
        QImage picture;
        ASSERT_TRUE(loadFrameFile(picture, frame));
        ASSERT_TRUE(MakeFrameMask(picture, scratch.filePath(QStringLiteral("m.bmp"))));
        QFile made(scratch.filePath(QStringLiteral("m.bmp")));
        ASSERT_TRUE(made.open(QIODevice::ReadOnly));
        wholeMask = made.readAll();
    }
    const auto maskWholeOrMissing = [&] {
        QFile file(mask);
        return !file.exists() || (file.open(QIODevice::ReadOnly) && file.readAll() == wholeMask);
    };
    const auto keyCancel = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        return [key, modifiers](frmXKSel *screen) {
            QCoreApplication::postEvent(screen->scrV, new QKeyEvent(QEvent::KeyPress, key, modifiers));
        };
    };
    const struct {
        const char *name;
        std::function<void(frmXKSel *)> queue; // the cancel, delivered by the event loop
        bool leavesIdle;
    } cancels[] = {
        {"Esc", keyCancel(Qt::Key_Escape, Qt::NoModifier), true},
        {"keypad *", keyCancel(Qt::Key_Asterisk, Qt::KeypadModifier), true},
        {"deletion", [](frmXKSel *screen) {
             QTimer::singleShot(0, qApp, [alive = QPointer<frmXKSel>(screen)] { delete alive.data(); });
         }, false},
    };
    for (const auto &cancel : cancels) {
        // -1: queued before the pick.
        for (int passes = -1;; passes = passes < 1 ? passes + 1 : passes * 2) {
            SCOPED_TRACE(testing::Message() << cancel.name << " after " << passes << " passes");
            ASSERT_LT(passes, 1 << 20) << "the mask never came back";
            QFile::remove(mask);
            appState().CurTemplateId = 1;
            auto *screen = new frmXKSel;
            screen->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<frmXKSel> alive(screen);
            if (passes < 0)
                cancel.queue(screen);
            QTest::keyClick(screen->scrV, Qt::Key_1, Qt::KeypadModifier);
            for (int i = 0; i < passes && alive && screen->makingMask(); ++i) {
                QThread::yieldCurrentThread();
                QCoreApplication::processEvents();
            }
            const bool maskWasDone = alive && !screen->makingMask();
            if (passes >= 0)
                cancel.queue(screen);
            for (int i = 0; alive && i < 100; ++i) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            ASSERT_TRUE(alive.isNull());
            EXPECT_TRUE(maskWholeOrMissing());
            if (cancel.leavesIdle) {
                EXPECT_EQ(appState().CurTemplateId, 0);
            }
            const QStringList slotFrames = appState().SlotFrameFiles;

            // The mask maker ends on its own and reports to no one.
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
            EXPECT_EQ(appState().SlotFrameFiles, slotFrames);
            EXPECT_TRUE(QFile::exists(mask));
            EXPECT_TRUE(maskWholeOrMissing());
            EXPECT_EQ(test::folderEntries(QFileInfo(frame).path()),
                      (QStringList{QFileInfo(frame).fileName(), QFileInfo(mask).fileName()}));
            if (passes >= 0 && maskWasDone)
                break;
        }
    }
}

// OK without a camera: the main screen ready for slot 1 of 2 in the
// digital-photo mode, the first frame over it, a new photo-set folder that
// already names its template and frames, so that it opens in the history
// even when it is given up before the last shot.
TEST_F(FrameSelection, OkPreparesTheMainScreen)
{
    useTemplate(2);
    addCategory(QStringLiteral("花园"), 2);
    frmXqpai main;
    setMainScreen(&main);
    appState().CameraOnline = false;
    appState().ReshootPending = true;
    seams.numLock = false;
    auto *screen = new frmXKSel;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<frmXKSel> alive(screen);
    press(*screen, Qt::Key_1);
    press(*screen, Qt::Key_2);
    QTest::keyClick(screen->scrV, Qt::Key_Enter);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(main.lblValue->text(), QStringLiteral("1"));
    EXPECT_EQ(main.lblMax->text(), QStringLiteral("2"));
    EXPECT_FALSE(main.lblMax->isHidden());
    EXPECT_TRUE(main.cmdShot->isEnabled());
    EXPECT_FALSE(main.cmdBegin->isEnabled());
    EXPECT_TRUE(main.chkPhoto->isChecked());
    EXPECT_FALSE(main.fraPicControl->isHidden());
    EXPECT_TRUE(seams.numLock);
    EXPECT_FALSE(main.picMask->mask().isEmpty());
    const AppState &state = appState();
    EXPECT_FALSE(state.ReshootPending);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/photo/\\d{14}/$")).match(state.PhotoSetPath).hasMatch())
        << state.PhotoSetPath.toStdString();
    EXPECT_TRUE(QDir(state.PhotoSetPath).exists());

    // The template id, then each slot's frame in quotes, CR LF after every
    // line, the Chinese folder name in GB18030.
    const QByteArray category = folder.path().toUtf8() + "/bkg/\xbb\xa8\xd4\xb0/";
    QFile psinfo(state.PhotoSetPath + QStringLiteral("psinfo.dat"));
    ASSERT_TRUE(psinfo.open(QIODevice::ReadOnly));
    EXPECT_EQ(psinfo.readAll(), "1\r\n\"" + category + "f01.bmp\"\r\n\"" + category + "f02.bmp\"\r\n");
}

// A photo folder that cannot take a new set (a plain file stands in its
// place): OK says so and goes back to the idle main screen as Cancel does,
// leaving nothing ready for shots that could not be kept, nor any trace of
// the last set's folder.
TEST_F(FrameSelection, OkWithoutAPhotoSetFolderGoesBackIdle)
{
    useTemplate(1);
    addCategory(QStringLiteral("a"), 1);
    QDir(folder.file(QStringLiteral("photo"))).removeRecursively();
    test::writeFixture(folder.file(QStringLiteral("photo")), "in the way");
    frmXqpai main;
    setMainScreen(&main);
    appState().CameraOnline = false;
    appState().PhotoSetPath = folder.file(QStringLiteral("photo/20090102090507/"));
    QTemporaryDir current;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));

    auto *screen = new frmXKSel;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<frmXKSel> alive(screen);
    pick(*screen, 0);
    seams.messages.clear();
    const qint64 before = logSize();
    QTest::keyClick(screen->scrV, Qt::Key_Enter);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QDir::setCurrent(previous);

    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(customerText(seams.messages.value(0))) << seams.messages.value(0).toStdString();
    EXPECT_TRUE(logSince(before).contains(folder.file(QStringLiteral("photo"))));
    const AppState &state = appState();
    EXPECT_EQ(state.CurTemplateId, 0);
    EXPECT_EQ(state.PhotoSetPath, QString());
    EXPECT_FALSE(main.cmdShot->isEnabled());
    EXPECT_TRUE(main.lblValue->isHidden());
    EXPECT_FALSE(main.chkPhoto->isChecked());
    EXPECT_TRUE(main.cmdBegin->isEnabled());
    EXPECT_EQ(test::folderEntries(current.path()), QStringList());
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("photo"))).isFile());
}

// A set folder that takes no psinfo.dat (no file may grow past a few bytes):
// the set could not be found in the history again, so OK says so, goes back
// to the idle main screen and leaves no folder behind.
TEST_F(FrameSelection, OkWhosePsInfoCannotBeWrittenGoesBackIdle)
{
    useTemplate(2);
    addCategory(QStringLiteral("a"), 1);
    frmXqpai main;
    setMainScreen(&main);
    auto *screen = new frmXKSel;
    screen->setAttribute(Qt::WA_DeleteOnClose);
    pick(*screen, 0);
    pick(*screen, 0);
    seams.messages.clear();
    {
        rlimit before{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit tiny{8, before.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
        const auto restore = qScopeGuard([&] {
            ::setrlimit(RLIMIT_FSIZE, &before);
            ::signal(SIGXFSZ, oldHandler);
        });
        screen->cmdOK_Click();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(customerText(seams.messages.value(0))) << seams.messages.value(0).toStdString();
    EXPECT_EQ(appState().CurTemplateId, 0);
    EXPECT_FALSE(main.cmdShot->isEnabled());
    EXPECT_EQ(test::folderEntries(folder.file(QStringLiteral("photo"))), QStringList());
}

// A template with fewer slot rows than it counts, one past the slot maximum
// (rows and all), or no database: a clear message, the idle main screen,
// nothing made.
TEST_F(FrameSelection, UnreadableTemplateGoesBackIdle)
{
    const auto run = [](const QString &sql) {
        QString status;
        RunSql(sql, status);
    };
    const struct {
        const char *name;
        std::function<void()> prepare;
    } cases[] = {
        {"fewer rows", [&] { run(QStringLiteral("update mb set ps_no = 3 where mb_id = 1")); }},
        {"past the maximum",
         [&] {
             run(QStringLiteral("update mb set ps_no = %1 where mb_id = 1").arg(MaxTemplateSlots + 1));
             for (int k = 0; k < MaxTemplateSlots; ++k)
                 run(QStringLiteral("insert into ps (mb_id, psleft, pstop, pswidth, psheight) "
                                    "values (1, 0, 0, 64, 48)"));
         }},
        {"no database", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder.file(QStringLiteral("dttMB.dat")));
        seams.messages.clear();
        if (c.prepare) {
            useTemplate(2);
            c.prepare();
        }
        appState().CurTemplateId = 1;
        auto *screen = new frmXKSel;
        screen->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<frmXKSel> alive(screen);
        EXPECT_FALSE(screen->loaded());
        EXPECT_EQ(seams.messages.size(), 1);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull());
        EXPECT_EQ(appState().CurTemplateId, 0);
        EXPECT_EQ(QDir(folder.file(QStringLiteral("photo"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList());
    }
}

// The category list takes no typed text, and neither a category that links
// out of the library nor a caption from elsewhere lists, deletes or writes
// anything outside it.
TEST_F(FrameSelection, CategoriesStayInsideTheLibrary)
{
    useTemplate(1);
    addCategory(QStringLiteral("a"), 1);
    QTemporaryDir outside;
    ASSERT_TRUE(smallFrame(10).save(outside.filePath(QStringLiteral("f01.bmp")), "BMP"));
    test::writeFixture(outside.filePath(QStringLiteral("zero.jpg")), {});
    ASSERT_TRUE(QFile::link(outside.path(), folder.file(QStringLiteral("bkg/linked"))));
    const QString climbing = QDir(folder.file(QStringLiteral("bkg"))).relativeFilePath(outside.path());

    auto screen = open();
    EXPECT_EQ(screen->cobDIR->count(), 1);
    EXPECT_EQ(screen->cobDIR->itemText(0), QStringLiteral("a"));
    EXPECT_EQ(shownCategories(*screen), QStringList{QStringLiteral("a")});

    QTest::keyClicks(screen->cobDIR, climbing);
    QTest::keyClick(screen->cobDIR, Qt::Key_Return);
    EXPECT_EQ(screen->cobDIR->count(), 1);
    for (const QString &caption : {QStringLiteral("linked"), climbing, outside.path()}) {
        SCOPED_TRACE(caption.toStdString());
        screen->grid->cmdTypeSel_Click(caption);
        EXPECT_EQ(screen->FrameNames, QStringList());
        EXPECT_TRUE(screen->grid->imgList[0]->pixmap().isNull());
    }
    EXPECT_EQ(test::folderEntries(outside.path()), (QStringList{"f01.bmp", "zero.jpg"}));
}

// Whatever keeps a frame from being shown or used reaches the customer as
// one message in Chinese; the system's text, naming the file, goes to the log.
TEST_F(FrameSelection, FrameFaultsAreToldInChineseAndLogged)
{
    const QString category = folder.file(QStringLiteral("bkg/a/"));
    const struct {
        const char *name;
        const char *fileNamed; // in the log
        std::function<void()> prepare;
        std::function<void(frmXKSel &)> act;
    } cases[] = {
        {"a preview that cannot be read", "f01.bmp",
         [&] { test::writeFixture(category + "f01.bmp", "BM but nothing more of a bitmap"); }, [](frmXKSel &) {}},
        {"a folder where the mask goes", "mf01.bmp",
         [&] {
             addCategory(QStringLiteral("a"), 1);
             QDir().mkpath(category + "mf01.bmp");
         },
         [](frmXKSel &screen) { pick(screen, 0); }},
        {"a folder where the grid thumbnail goes", "sf01.bmp",
         [&] {
             addCategory(QStringLiteral("a"), 1);
             QDir().mkpath(category + "sf01.bmp");
         },
         [](frmXKSel &screen) { screen.grid->cmdTypeSel_Click(QStringLiteral("a")); }},
        {"a folder where the pick thumbnail goes", "sf.bmp",
         [&] {
             test::writeFixture(category + "f.jpg", test::encodedPicture(smallFrame(10), "jpeg"));
             QDir().mkpath(category + "sf.bmp");
         },
         [](frmXKSel &screen) {
             screen.grid->cmdTypeSel_Click(QStringLiteral("a"));
             screen.grid->imgList_Click(0);
             waitForMask(screen);
         }},
    };
    useTemplate(1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder.file(QStringLiteral("bkg"))).removeRecursively();
        c.prepare();
        seams.messages.clear();
        const qint64 before = logSize();
        auto screen = open();
        c.act(*screen);
        ASSERT_EQ(seams.messages.size(), 1) << seams.messages.join('\n').toStdString();
        EXPECT_TRUE(customerText(seams.messages[0])) << seams.messages[0].toStdString();
        EXPECT_TRUE(logSince(before).contains(category + QLatin1String(c.fileNamed)));
        EXPECT_TRUE(screen->isEnabled());
    }
}

TEST_F(FrameSelection, GridScrollsFromFortyThreeFrames)
{
    useTemplate(1);
    addCategory(QStringLiteral("a"), 42);
    addCategory(QStringLiteral("b"), 43);
    addCategory(QStringLiteral("c"), 1);
    auto screen = open();
    FrameGrid &grid = *screen->grid;

    grid.cmdTypeSel_Click(QStringLiteral("c"));
    EXPECT_EQ(grid.imgList[0]->geometry(), QRect(6, 6, 84, 64));
    EXPECT_EQ(grid.vsList->maximum(), 0);

    grid.cmdTypeSel_Click(QStringLiteral("a"));
    EXPECT_EQ(grid.imgList.size(), 42);
    EXPECT_EQ(grid.imgList[8]->pos(), QPoint(96, 76));
    EXPECT_EQ(grid.vsList->maximum(), 0);
    EXPECT_FALSE(grid.picXKBox->isHidden());

    grid.cmdTypeSel_Click(QStringLiteral("b"));
    EXPECT_EQ(grid.imgList.size(), 43);
    EXPECT_EQ(grid.imgList[42]->pos(), QPoint(6, 426));
    EXPECT_EQ(grid.vsList->maximum(), 426 + 64 + 6 - 480);
    grid.vsList->setValue(16);
    EXPECT_EQ(grid.picXKBoxIN->y(), -16);
    EXPECT_TRUE(screen->isEnabled());
}

// Thumbnails are made once: a second opening shows the file on disk.
TEST_F(FrameSelection, GridThumbnailsAreMadeOnce)
{
    useTemplate(1);
    addCategory(QStringLiteral("a"), 2);
    auto screen = open();
    screen->grid->cmdTypeSel_Click(QStringLiteral("a"));
    const QString thumbnail = listThumbnailPath(screen->grid->imgListTags[0]);
    ASSERT_TRUE(QFile::exists(thumbnail));
    QImage marked(84, 64, QImage::Format_RGB32);
    marked.fill(Qt::green);
    ASSERT_TRUE(marked.save(thumbnail, "BMP"));
    screen->grid->cmdTypeSel_Click(QStringLiteral("a"));
    EXPECT_EQ(screen->grid->imgList[0]->pixmap().toImage().pixelColor(40, 30), QColor(Qt::green));
}

// A frame that cannot be read stops the filling with its message; the
// thumbnails made so far stay and the window works again.
TEST_F(FrameSelection, GridStopsAtABrokenFrame)
{
    useTemplate(1);
    addCategory(QStringLiteral("a"), 0);
    for (const char *name : {"a1.bmp", "a2.bmp", "a3.bmp"}) {
        const QString path = folder.file(QStringLiteral("bkg/a/") + QLatin1String(name));
        if (QLatin1String(name) == QLatin1String("a2.bmp")) {
            QFile broken(path);
            ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
            broken.write("BM but nothing more of a bitmap");
        } else {
            ASSERT_TRUE(smallFrame(10).save(path, "BMP"));
        }
    }
    auto screen = open();
    seams.messages.clear();
    screen->grid->cmdTypeSel_Click(QStringLiteral("a"));
    EXPECT_EQ(seams.messages.size(), 2); // the previews, then the grid
    for (const QString &message : seams.messages)
        EXPECT_TRUE(customerText(message)) << message.toStdString();
    EXPECT_TRUE(screen->isEnabled());
    int shown = 0;
    for (QLabel *thumbnail : screen->grid->imgList)
        shown += !thumbnail->pixmap().isNull();
    EXPECT_EQ(shown, screen->FrameNames.indexOf(QStringLiteral("a2.bmp")));
}

// The counter: cmdDel raises it, picks from the grid lower it and, while it
// is above 0, move the selection on to a slot without a frame.
TEST_F(FrameSelection, GridCounterLeadsToEmptySlots)
{
    useTemplate(3);
    const QStringList frames = addCategory(QStringLiteral("a"), 1);
    auto screen = open();
    FrameGrid &grid = *screen->grid;
    for (int k = 0; k < 3; ++k)
        pick(*screen, 0);

    // With the counter at 0 a pick fills the selected slot and stays there.
    grid.cmdTypeSel_Click(QStringLiteral("a"));
    grid.imgList_Click(0);
    EXPECT_EQ(screen->SelectedSlot, 0);
    EXPECT_EQ(grid.counter(), 0);
    EXPECT_TRUE(grid.picXKBox->isHidden());
    EXPECT_TRUE(QFile::exists(pickThumbnailPath(frames[0])));

    screen->cmdDel_Click(); // slot 0
    screen->SelectSlot(1, Qt::LeftButton);
    screen->cmdDel_Click();
    EXPECT_EQ(grid.lblNum->text(), QStringLiteral("2"));
    screen->cmdDel_Click(); // already empty: no change
    EXPECT_EQ(grid.counter(), 2);

    grid.cmdTypeSel_Click(QStringLiteral("a"));
    grid.imgList_Click(0); // fills slot 1, moves on to empty slot 0
    EXPECT_EQ(screen->SelectedSlot, 0);
    EXPECT_EQ(grid.counter(), 1);

    // Every slot filled with the counter still above 0: the pick steps
    // round the slots and runs the counter down to 0.
    grid.setCounter(2);
    grid.imgList_Click(0);
    EXPECT_EQ(grid.counter(), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(screen->slotHasFrame(k));

    grid.cmdSwitchView_Click();
    EXPECT_TRUE(grid.picRPad->isHidden());
}

TEST(PhotoSetFolder, NamedByTheSecondAndNeverShared)
{
    QTemporaryDir photo;
    const QDateTime at(QDate(2009, 1, 2), QTime(9, 5, 7));
    EXPECT_EQ(CreatePhotoSetFolder(photo.path(), at), photo.path() + QStringLiteral("/20090102090507/"));
    EXPECT_EQ(CreatePhotoSetFolder(photo.path(), at), photo.path() + QStringLiteral("/20090102090508/"));
    const QDateTime midnight(QDate(2009, 12, 31), QTime(23, 59, 59));
    EXPECT_EQ(CreatePhotoSetFolder(photo.path(), midnight), photo.path() + QStringLiteral("/20091231235959/"));
    EXPECT_EQ(CreatePhotoSetFolder(photo.path(), midnight), photo.path() + QStringLiteral("/20100101000000/"));

    QString error;
    EXPECT_EQ(CreatePhotoSetFolder(photo.filePath(QStringLiteral("missing/deeper")), at, &error), QString());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
