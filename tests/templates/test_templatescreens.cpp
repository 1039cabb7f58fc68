/*
 * Drives the three template screens through the shell with scripted seams. Selection pages through
 * templates in database order and chooses one. The designer places, moves, sizes and stores boxes
 * on a 640 by 480 canvas. The manager deletes templates after a yes/no question. Each test writes
 * a database into the fixture's folder, opens a screen by ScreenId and clicks buttons or sends
 * keys and pointer events. It then checks the screen's widgets, appState, the recorded messages
 * and sounds, and what the database or xqtool reports afterwards.
 */
#include "screenfixture.h"
#include "templatefixture.h"
#include "testsupport.h"

#include "controls/lqcommand.h"
#include "shell/appstate.h"
#include "shell/screens.h"
#include "templates/frmmbmgr.h"
#include "templates/frmmbsel.h"
#include "templates/frmmbset.h"
#include "templates/templatebrowser.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace xq;
using namespace xq::test;

namespace {

// The exact warning shown when the template table is empty, compared as a whole.
const QString kNoTemplate = QStringLiteral("没有找到任何可用模板\r\n请自己设置模板或者重新安装本软件！");

using TemplateScreens = TemplateScreenFixture;

// Three templates with one, two and three slots. The gaps between ids keep id apart from list
// index. The last template includes a negative left and a full-canvas slot.
const QList<TemplateRows> kThree{{2, {QRect(20, 15, 600, 450)}},
                                 {5, {QRect(8, 123, 312, 234), QRect(320, 123, 312, 234)}},
                                 {9, {QRect(-10, 0, 100, 75), QRect(0, 0, 640, 480), QRect(300, 200, 40, 30)}}};

// ---- template selection -------------------------------------------------

TEST_F(TemplateScreens, SelectionPagesInDatabaseOrderAndDisablesAtTheEnds)
{
    writeTemplateDatabase(folder.path(), kThree);
    frmMBSel *screen = open<frmMBSel>(ScreenId::TemplateSelect);
    EXPECT_FALSE(seams.numLock);
    EXPECT_EQ(screen->windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    EXPECT_EQ(screen->size(), QSize(800, 600));

    // Checks that page index is shown: its id, its slot rectangles, and which paging buttons are
    // enabled. OK stays enabled on every page.
    const auto expectShown = [&](int index, bool previous, bool next) {
        SCOPED_TRACE(index);
        EXPECT_EQ(screen->templates->ShownTemplateId, kThree[index].id);
        EXPECT_EQ(slotsShown(*screen->templates), kThree[index].slotRows);
        EXPECT_EQ(screen->cmdPrev->isEnabled(), previous);
        EXPECT_EQ(screen->cmdNext->isEnabled(), next);
        EXPECT_TRUE(screen->cmdOK->isEnabled());
    };
    // At the first template only Next works. Two clicks reach the last, where only Prev works.
    expectShown(0, false, true);
    click(screen->cmdNext);
    expectShown(1, true, true);
    click(screen->cmdNext);
    expectShown(2, true, false);
    click(screen->cmdPrev);
    expectShown(1, true, true);
    // Enter on a focused button presses it; 下一个 greying under the focus
    // hands it to 上一个, never to 确定.
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    screen->cmdNext->setFocus();
    QTest::keyClick(screen->cmdNext, Qt::Key_Enter);
    expectShown(2, true, false);
    EXPECT_TRUE(screen->cmdPrev->hasFocus());
    // This returns to index 1, which the key table below starts from.
    click(screen->cmdPrev);
    // Left and Right page, wherever the focus is: the arrows, and keypad 4
    // and 6 with Num Lock off or on. At an end they do nothing.
    screen->cmdOK->setFocus();
    // Rows apply in turn from index 1, so each shown value depends on the one before: Right gives
    // 2, Right again stays at 2, then 1, 0, 1, 0.
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int shown;
    } pages[] = {{"Right", Qt::Key_Right, Qt::NoModifier, 2},
                 {"Right at the end", Qt::Key_Right, Qt::NoModifier, 2},
                 {"keypad 4, Num Lock off", Qt::Key_Left, Qt::KeypadModifier, 1},
                 {"keypad 4, Num Lock on", Qt::Key_4, Qt::KeypadModifier, 0},
                 {"keypad 6, Num Lock on", Qt::Key_6, Qt::KeypadModifier, 1},
                 {"Left", Qt::Key_Left, Qt::NoModifier, 0}};
    for (const auto &page : pages) {
        // Each key goes to whichever widget holds focus at that moment.
        QTest::keyClick(QApplication::focusWidget(), page.key, page.modifiers);
        EXPECT_EQ(screen->templates->ShownTemplateId, kThree[page.shown].id) << page.name;
    }
    // The paging pair is one group: Down and Up between it and the buttons
    // below.
    screen->cmdNext->setFocus();
    QTest::keyClick(screen->cmdNext, Qt::Key_Down);
    EXPECT_TRUE(screen->cmdOK->hasFocus());
    QTest::keyClick(screen->cmdOK, Qt::Key_Up);
    EXPECT_TRUE(screen->cmdNext->hasFocus());
    EXPECT_TRUE(seams.messages.isEmpty());
    screen->close();
}

TEST_F(TemplateScreens, SelectionWithOneTemplateCannotPage)
{
    // A single template is both the first and the last, so neither paging button works.
    writeTemplateDatabase(folder.path(), {{7, {QRect(30, 40, 200, 150)}}});
    frmMBSel *screen = open<frmMBSel>(ScreenId::TemplateSelect);
    EXPECT_FALSE(screen->cmdPrev->isEnabled());
    EXPECT_FALSE(screen->cmdNext->isEnabled());
    EXPECT_EQ(slotsShown(*screen->templates), QList<QRect>{QRect(30, 40, 200, 150)});
    screen->close();
}

// An empty table gives the warning, a file that is not there says so; both
// leave only Cancel, which leads back to the main screen.
TEST_F(TemplateScreens, SelectionWithoutTemplatesWarnsAndOnlyCancels)
{
    // The file is removed each round. With withFile it is recreated empty, otherwise it stays
    // absent.
    for (bool withFile : {true, false}) {
        SCOPED_TRACE(withFile);
        QFile::remove(folder.file(QStringLiteral("dttMB.dat")));
        if (withFile)
            writeTemplateDatabase(folder.path(), {});
        seams.messages.clear();
        seams.sounds.clear();
        // Main is hidden and CurTemplateId set to 3 so that Cancel's effect on both can be seen.
        main.hide();
        appState().CurTemplateId = 3;

        QPointer<frmMBSel> screen = open<frmMBSel>(ScreenId::TemplateSelect);
        ASSERT_EQ(seams.messages.size(), 1);
        if (withFile)
            EXPECT_EQ(seams.messages[0], kNoTemplate);
        else
            EXPECT_TRUE(seams.messages[0].contains(QStringLiteral("dttMB.dat"))) << seams.messages[0].toStdString();
        EXPECT_FALSE(screen->cmdPrev->isEnabled());
        EXPECT_FALSE(screen->cmdNext->isEnabled());
        EXPECT_FALSE(screen->cmdOK->isEnabled());
        EXPECT_TRUE(screen->cmdCancel->isEnabled());
        // With nothing to show, the browser shows a single rectangle at 4,4, 322 by 242, instead
        // of slots.
        EXPECT_EQ(slotsShown(*screen->templates), QList<QRect>{QRect(4, 4, 322, 242)});

        click(screen->cmdCancel);
        EXPECT_TRUE(seams.sounds.contains(folder.file(QStringLiteral("sound/cancel.wav"))));
        // Cancel clears the current template to 0 and brings the main screen back.
        EXPECT_EQ(appState().CurTemplateId, 0);
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(screen.isNull());
    }
}

TEST_F(TemplateScreens, SelectionOkChoosesTheShownTemplate)
{
    writeTemplateDatabase(folder.path(), kThree);
    // BrowseOnly is set first to show that choosing a template clears it.
    appState().BrowseOnly = true;
    QPointer<frmMBSel> screen = open<frmMBSel>(ScreenId::TemplateSelect);
    // One Next moves to template 5, whose two slots give a SlotCount of 2.
    click(screen->cmdNext);
    click(screen->cmdOK);
    EXPECT_EQ(appState().CurTemplateId, 5);
    EXPECT_EQ(appState().SlotCount, 2);
    EXPECT_FALSE(appState().BrowseOnly);
    // Without a frame selection screen the main screen takes over.
    EXPECT_EQ(main.shownWithTemplate, 5);
    EXPECT_TRUE(screen.isNull());

    bool frameScreenOpened = false;
    // Once a FrameSelect screen is registered, OK leads there instead. The reopened screen starts
    // on template 2, with one slot.
    registerScreen(ScreenId::FrameSelect, [&] {
        frameScreenOpened = true;
        return new QWidget;
    });
    screen = open<frmMBSel>(ScreenId::TemplateSelect);
    click(screen->cmdOK);
    EXPECT_TRUE(frameScreenOpened);
    EXPECT_EQ(appState().CurTemplateId, 2);
    EXPECT_EQ(appState().SlotCount, 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible())
            w->close();
}

TEST_F(TemplateScreens, SelectionPlaysItsSoundAndFocusesOkWhenShown)
{
    writeTemplateDatabase(folder.path(), kThree);
    frmMBSel *screen = open<frmMBSel>(ScreenId::TemplateSelect);
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
    EXPECT_TRUE(seams.sounds.contains(folder.file(QStringLiteral("sound/style.wav"))));
    // Focus may arrive after the window activates, so the check polls instead of testing once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->cmdOK->hasFocus(); }));
    screen->close();
}

// ---- template designer -------------------------------------------------

struct ArrowCase {
    // Each case places box 0 at start, types step as the step text, clicks the arrow, and expects
    // the box at expected, with a beep only if beeps is set.
    const char *name;
    QRectF start;
    const char *step;
    frmMBSet::Arrow arrow;
    QRectF expected;
    bool beeps;
};

class DesignerArrows : public TemplateScreens, public ::testing::WithParamInterface<ArrowCase> {};

// Moves are clamped to the 640 by 480 canvas. Left from 3 by 5 stops at 0. Right from 437 stops at
// 439, which is 640 - 201. Down from 317 stops at 319, which is 480 - 161. A step of 2.5 moves 224
// to 221.5. 99999 is cut to 640, so Right reaches the edge at 439.
TEST_P(DesignerArrows, StepTheSelectedBox)
{
    const ArrowCase c = GetParam();
    frmMBSet *screen = open<frmMBSet>(ScreenId::TemplateDesigner);
    int beeps = 0;
    QObject::connect(screen, &frmMBSet::beeped, [&] { ++beeps; });
    screen->placeBox(0, c.start);
    screen->cobStep->setEditText(QString::fromUtf8(c.step));
    click(screen->imgAnNiu[c.arrow]);
    EXPECT_EQ(screen->boxPlace(0), c.expected);
    EXPECT_EQ(beeps, c.beeps ? 1 : 0);
    EXPECT_EQ(screen->Text3->text(), QString::number(c.expected.width()));
    EXPECT_EQ(screen->Text4->text(), QString::number(c.expected.height()));
    screen->close();
}

using A = frmMBSet::Arrow;
// Enlarge adds the step to the width and sets the height to width * 3 / 4, truncated. 620 + 5 =
// 625 gives 468. 636 + 5 would pass 640, so it beeps and keeps the box. 200 at 500,400 becomes 205
// by 153, moved to 435,327 so it stays on the canvas. Shrink takes 200 by 10 to 190 and 142. 102 -
// 5 would fall below 100, so it beeps.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignerArrows,
    ::testing::Values(
        ArrowCase{"LeftStopsAtTheEdge", {3, 154, 201, 161}, "5", A::Left, {0, 154, 201, 161}, false},
        ArrowCase{"Left", {224, 154, 201, 161}, "5", A::Left, {219, 154, 201, 161}, false},
        ArrowCase{"RightStopsAtTheEdge", {437, 0, 201, 161}, "5", A::Right, {439, 0, 201, 161}, false},
        ArrowCase{"UpStopsAtTheEdge", {0, 2, 201, 161}, "5", A::Up, {0, 0, 201, 161}, false},
        ArrowCase{"DownStopsAtTheEdge", {0, 317, 201, 161}, "5", A::Down, {0, 319, 201, 161}, false},
        ArrowCase{"Enlarge", {0, 0, 620, 465}, "5", A::Enlarge, {0, 0, 625, 468}, false},
        ArrowCase{"EnlargePastTheCanvasBeeps", {0, 0, 636, 477}, "5", A::Enlarge, {0, 0, 636, 477}, true},
        ArrowCase{"EnlargeKeepsTheBoxOnTheCanvas", {500, 400, 200, 150}, "5", A::Enlarge, {435, 327, 205, 153}, false},
        ArrowCase{"ShrinkBelow100Beeps", {0, 0, 102, 76}, "5", A::Shrink, {0, 0, 102, 76}, true},
        ArrowCase{"Shrink", {10, 10, 200, 150}, "10", A::Shrink, {10, 10, 190, 142}, false},
        // A step text without a leading number is 0: moves change nothing,
        // sizing only brings the height to 4 : 3.
        ArrowCase{"NoNumberMovesNothing", {224, 154, 201, 161}, "abc", A::Down, {224, 154, 201, 161}, false},
        ArrowCase{"NoNumberEnlarge", {224, 154, 201, 161}, "abc", A::Enlarge, {224, 154, 201, 150}, false},
        ArrowCase{"NoNumberShrink", {224, 154, 201, 161}, "px", A::Shrink, {224, 154, 201, 150}, false},
        ArrowCase{"LeadingNumber", {224, 154, 201, 161}, " 7px", A::Left, {217, 154, 201, 161}, false},
        ArrowCase{"FractionalStep", {224, 154, 201, 161}, "2.5", A::Left, {221.5, 154, 201, 161}, false},
        // The step is kept within 0 … 640.
        ArrowCase{"NegativeStepIsZero", {224, 154, 201, 161}, "-5", A::Left, {224, 154, 201, 161}, false},
        ArrowCase{"HugeStepIsTheCanvasWidth", {224, 154, 201, 161}, "99999", A::Right, {439, 154, 201, 161}, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Sends a pointer movement with `buttons` held to a box, at `x` inside it.
void moveWithButtons(QWidget *box, const QPoint &at, Qt::MouseButtons buttons)
{
    // The event reports no button change but the held buttons, as a drag does. It is sent straight
    // to the box, so no real pointer is needed.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(box->mapToGlobal(at)), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(box, &move);
}

TEST_F(TemplateScreens, DesignerRightDragSizesFromTheRightEdgeBand)
{
    frmMBSet *screen = open<frmMBSet>(ScreenId::TemplateDesigner);
    QFrame *box = screen->imgXK[0];
    moveWithButtons(box, {100, 50}, Qt::RightButton); // outside the band
    // 224,154,201,161 is the designer's opening box, unchanged by a move outside the band.
    EXPECT_EQ(screen->boxPlace(0), QRectF(224, 154, 201, 161));
    moveWithButtons(box, {190, 50}, Qt::RightButton);
    // The height follows the new width at 3 : 4, truncated: 205 gives 153, and below, 50 gives 37.
    EXPECT_EQ(screen->boxPlace(0), QRectF(224, 154, 205, 153));
    EXPECT_EQ(box->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(screen->Text3->text(), QStringLiteral("205"));

    screen->placeBox(0, QRectF(10, 10, 60, 45));
    moveWithButtons(box, {31, 20}, Qt::RightButton);
    EXPECT_EQ(screen->boxPlace(0), QRectF(10, 10, 50, 37));

    // Wider than the canvas allows from its left edge: pulled back onto it.
    screen->placeBox(0, QRectF(600, 460, 35, 26));
    moveWithButtons(box, {30, 5}, Qt::RightButton);
    // At 600,460, a width of 40 reaches x = 640 and a height of 30 would end at 490, so the top is
    // pulled up to 450.
    EXPECT_EQ(screen->boxPlace(0), QRectF(600, 450, 40, 30));
    // Moving with no button held returns the cursor to the arrow.
    moveWithButtons(box, {20, 5}, Qt::NoButton);
    EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
    screen->close();
}

TEST_F(TemplateScreens, DesignerButtonsAddDeleteAndReset)
{
    frmMBSet *screen = open<frmMBSet>(ScreenId::TemplateDesigner);
    EXPECT_FALSE(seams.numLock);
    // The step starts at 5. Text5 shows the selected box counted from 1.
    EXPECT_EQ(screen->cobStep->currentText(), QStringLiteral("5"));
    EXPECT_EQ(screen->Text5->text(), QStringLiteral("1"));
    EXPECT_EQ(screen->Text1->text() + ',' + screen->Text2->text() + ',' + screen->Text3->text() + ',' +
                  screen->Text4->text(),
              QStringLiteral("224,154,201,161"));

    click(screen->LQCommand1[0]);
    click(screen->LQCommand1[0]);
    ASSERT_EQ(screen->imgXK.size(), 3);
    // Each added box appears at 0,0 with the default 201 by 161 size and becomes the selected one.
    EXPECT_EQ(screen->boxPlace(2), QRectF(0, 0, 201, 161));
    EXPECT_EQ(screen->SelectedSlot, 2);
    EXPECT_EQ(screen->Text5->text(), QStringLiteral("3"));

    // Deleting takes the last box whichever is selected.
    QTest::mouseClick(screen->imgXK[0], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(screen->SelectedSlot, 0);
    EXPECT_EQ(screen->Text5->text(), QStringLiteral("1"));
    // With three boxes and box 0 selected, deleting removes box 2 and selects the new last box,
    // box 1.
    click(screen->LQCommand1[1]);
    EXPECT_EQ(screen->imgXK.size(), 2);
    EXPECT_EQ(screen->SelectedSlot, 1);
    click(screen->LQCommand1[1]);
    click(screen->LQCommand1[1]);
    // The third delete, with one box left, keeps it: the design never drops below one box.
    EXPECT_EQ(screen->imgXK.size(), 1);
    EXPECT_EQ(screen->SelectedSlot, 0);

    click(screen->LQCommand1[0]);
    // Reset after adding returns to one box at 10,10, 200 by 150, not the opening 224,154 box.
    click(screen->LQCommand1[4]);
    EXPECT_EQ(screen->imgXK.size(), 1);
    EXPECT_EQ(screen->boxPlace(0), QRectF(10, 10, 200, 150));
    EXPECT_EQ(screen->Text3->text(), QStringLiteral("200"));

    // The hover mark follows the pointer from arrow to arrow.
    QTest::mouseMove(screen->imgAnNiu[3]);
    EXPECT_FALSE(screen->Shape1[3]->isHidden());
    QTest::mouseMove(screen->imgAnNiu[4]);
    EXPECT_TRUE(screen->Shape1[3]->isHidden());
    EXPECT_FALSE(screen->Shape1[4]->isHidden());
    screen->close();
}

TEST_F(TemplateScreens, DesignerCancelStoresNothing)
{
    writeTemplateDatabase(folder.path(), {});
    QPointer<frmMBSet> screen = open<frmMBSet>(ScreenId::TemplateDesigner);
    click(screen->LQCommand1[0]);
    // Cancel after adding a box plays the cancel sound, shows the main screen and writes nothing.
    click(screen->LQCommand1[3]);
    EXPECT_TRUE(screen.isNull());
    EXPECT_TRUE(seams.sounds.contains(folder.file(QStringLiteral("sound/cancel.wav"))));
    EXPECT_TRUE(main.isVisible());
    EXPECT_TRUE(readTemplateDatabase().isEmpty());
}

// A drawn template is stored under the next id with its boxes in box order,
// rounded halves to even, and shows up in the selection screen and in
// xqtool exactly as drawn.
TEST_F(TemplateScreens, DesignedTemplateIsStoredAndListedAsDrawn)
{
    // Four templates already exist, so the new one gets id 5.
    writeTemplateDatabase(folder.path(), {{1, {QRect(0, 0, 100, 75)}}, {2, {QRect(0, 0, 100, 75)}},
                                          {3, {QRect(0, 0, 100, 75)}}, {4, {QRect(0, 0, 100, 75)}}});
    QPointer<frmMBSet> screen = open<frmMBSet>(ScreenId::TemplateDesigner);
    screen->cobStep->setEditText(QStringLiteral("2.5"));
    click(screen->imgAnNiu[frmMBSet::Left]); // box 0 left 221.5 → stored 222
    EXPECT_EQ(screen->Text1->text(), QStringLiteral("221.5"));
    click(screen->LQCommand1[0]);
    click(screen->imgAnNiu[frmMBSet::Down]); // box 1 top 2.5 → stored 2
    click(screen->LQCommand1[0]);
    // Box 2 is dragged partly off the canvas and keeps its place.
    QFrame *box = screen->imgXK[2];
    // Pressing box 2 selects it, and Text5 shows 3. The move lands -40,350 from the press point,
    // taking the box from 0,0 to -40,350.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(screen->Text5->text(), QStringLiteral("3"));
    moveWithButtons(box, QPoint(10, 10) + QPoint(-40, 350), Qt::LeftButton);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(screen->boxPlace(2), QRectF(-40, 350, 201, 161));
    EXPECT_EQ(screen->Text2->text(), QStringLiteral("350"));

    click(screen->LQCommand1[2]);
    EXPECT_TRUE(screen.isNull());
    EXPECT_EQ(main.shownWithTemplate, 0); // the main screen comes back idle
    EXPECT_EQ(appState().CurTemplateId, 0);
    // SlotCount takes the number of boxes just stored, while CurTemplateId stays 0.
    EXPECT_EQ(appState().SlotCount, 3);

    const QList<QRect> drawn{QRect(222, 154, 201, 161), QRect(0, 2, 201, 161), QRect(-40, 350, 201, 161)};
    const QList<TemplateRows> stored = readTemplateDatabase();
    ASSERT_EQ(stored.size(), 5);
    EXPECT_EQ(stored.last(), (TemplateRows{5, drawn}));

    frmMBSel *selection = open<frmMBSel>(ScreenId::TemplateSelect);
    // Four Next clicks go from template 1 to the fifth, the new one.
    for (int i = 0; i < 4; ++i)
        click(selection->cmdNext);
    EXPECT_EQ(selection->templates->ShownTemplateId, 5);
    EXPECT_EQ(slotsShown(*selection->templates), drawn);
    selection->close();

    QProcess tool;
    tool.start(builtAppFolder() + QStringLiteral("/xqtool"), {QStringLiteral("templates"), folder.path()});
    ASSERT_TRUE(tool.waitForFinished());
    // Only the end of the output is checked, since the four earlier templates are printed first.
    EXPECT_TRUE(tool.readAllStandardOutput().endsWith("\n5 3 222,154,201,161 0,2,201,161 -40,350,201,161\n"));
}

// A new template takes one more than the largest id left, whatever gaps
// deletions left below it and in whatever order the rows were stored; the
// first template of all takes 1.
TEST_F(TemplateScreens, DesignerNumbersANewTemplateAfterTheLargestId)
{
    const struct {
        QList<int> stored;
        int expected;
    } cases[] = {{{}, 1}, {{1, 3}, 4}, {{3, 1}, 4}};
    const QRect designed(224, 154, 201, 161);
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stored));
        QList<TemplateRows> templates;
        for (int id : c.stored)
            templates.append({id, {QRect(0, 0, 100, 75)}});
        QFile::remove(folder.file(QStringLiteral("dttMB.dat")));
        writeTemplateDatabase(folder.path(), templates);
        frmMBSet *screen = open<frmMBSet>(ScreenId::TemplateDesigner);
        // Storing straight away keeps the designer's opening box, which is why the expected slot
        // is designed.
        click(screen->LQCommand1[2]);
        const QList<TemplateRows> stored = readTemplateDatabase();
        ASSERT_EQ(stored.size(), templates.size() + 1);
        EXPECT_EQ(stored.last(), (TemplateRows{c.expected, {designed}}));
    }
}

// ---- template manager --------------------------------------------------

TEST_F(TemplateScreens, ManagerDeletesAndShowsTheFirstRemainingTemplate)
{
    writeTemplateDatabase(folder.path(), kThree);
    QPointer<frmMBMgr> screen = open<frmMBMgr>(ScreenId::TemplateManager);
    EXPECT_FALSE(seams.numLock);
    // At the first template only forward paging, [1], is enabled. Two clicks reach template 9.
    EXPECT_FALSE(screen->LQCommand1[0]->isEnabled());
    EXPECT_TRUE(screen->LQCommand1[1]->isEnabled());
    click(screen->LQCommand1[1]);
    click(screen->LQCommand1[1]);
    EXPECT_EQ(screen->templates->ShownTemplateId, 9);

    // Asked first, 否 the default: the scripted 否 keeps it.
    seams.prompts->messageAnswers.push_back(Prompts::AnswerNo);
    click(screen->LQCommand1[2]);
    // The question was asked once, with Yes and No buttons.
    EXPECT_EQ(seams.prompts->buttonsAsked, QList<Prompts::Buttons>{Prompts::Buttons::YesNo});
    EXPECT_EQ(readTemplateDatabase(), kThree);
    seams.messages.clear();

    seams.prompts->messageAnswers.push_back(Prompts::AnswerYes);
    click(screen->LQCommand1[2]); // deletes 9, shows 2 (the first), not 5
    EXPECT_EQ(screen->templates->ShownTemplateId, 2);
    EXPECT_EQ(slotsShown(*screen->templates), kThree[0].slotRows);
    EXPECT_FALSE(screen->LQCommand1[0]->isEnabled());
    EXPECT_TRUE(screen->LQCommand1[1]->isEnabled());
    EXPECT_EQ(readTemplateDatabase(), (QList<TemplateRows>{kThree[0], kThree[1]}));

    // Forward from 2 to 5. Two yes answers are queued for the next two deletes, of 5 and then 2.
    click(screen->LQCommand1[1]);
    seams.messages.clear();
    seams.prompts->messageAnswers = {Prompts::AnswerYes, Prompts::AnswerYes};
    click(screen->LQCommand1[2]);
    EXPECT_EQ(seams.messages.size(), 1) << "the question only";
    seams.messages.clear();
    click(screen->LQCommand1[2]); // the last one
    // messages[0] is the question, and messages[1] is the warning that no templates are left.
    EXPECT_EQ(seams.messages.value(1), kNoTemplate);
    EXPECT_TRUE(readTemplateDatabase().isEmpty());
    // With no templates, paging and delete are all disabled and only exit, [3], remains.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(screen->LQCommand1[i]->isEnabled()) << i;
    EXPECT_TRUE(screen->LQCommand1[3]->isEnabled());
    EXPECT_EQ(slotsShown(*screen->templates), kThree[0].slotRows); // keeps what it showed

    // Exit resets CurTemplateId from 4 to 0, plays the cancel sound and returns to the main
    // screen.
    appState().CurTemplateId = 4;
    click(screen->LQCommand1[3]);
    EXPECT_TRUE(screen.isNull());
    EXPECT_TRUE(seams.sounds.contains(folder.file(QStringLiteral("sound/cancel.wav"))));
    EXPECT_EQ(appState().CurTemplateId, 0);
    EXPECT_TRUE(main.isVisible());
}

TEST_F(TemplateScreens, ManagerWithoutTemplatesOnlyExits)
{
    writeTemplateDatabase(folder.path(), {});
    frmMBMgr *screen = open<frmMBMgr>(ScreenId::TemplateManager);
    // An empty table gives the warning once, shows id 0 and leaves only exit enabled.
    EXPECT_EQ(seams.messages, QStringList{kNoTemplate});
    EXPECT_EQ(screen->templates->ShownTemplateId, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(screen->LQCommand1[i]->isEnabled()) << i;
    EXPECT_TRUE(screen->LQCommand1[3]->isEnabled());
    screen->close();
}

} // namespace
