/*
 * Tests ColorButton, a swatch button that opens a colour palette in a window of its own, with the
 * scripted colour dialog behind the palette's "Other..." entry. palettePosition is checked as a
 * pure function. The rest runs through PickerScreen: pointer events reach the windows as the
 * platform sends them, and an Escape shortcut on the screen counts cancels, so a key the palette
 * should have kept shows up as a stray cancel. SelectedColor is an int with red in the low byte
 * and blue in the high one: setSelectedColor(0x0000FF) paints the swatch red.
 */
#include "controls/colorbutton.h"

#include "testsupport.h"

#include <QDialog>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace xq {
namespace {

TEST(ColorButtonPalette, OpensInsideTheScreen)
{
    const QRect screen(0, 0, 800, 600);
    const QSize palette(94, 141);
    // The palette is 94 x 141 on an 800 x 600 screen. For the wide button {100, 100, 100, 21} the
    // right edges meet at x = 100 + 100 - 94 = 106, with the palette below at y = 100 + 21 = 121.
    // Near the bottom, 581 + 141 passes 600, so the palette goes above at 560 - 141 = 419; at y
    // 438 it ends at 459 + 141 = 600 and still fits below. Past the right edge x is clamped to 800
    // - 94 = 706, and past the left edge to 0.
    const struct {
        const char *name;
        QRect button;
        QPoint expected;
    } cases[] = {
        {"wider button: right edges meet, below", {100, 100, 100, 21}, {106, 121}},
        {"near the bottom: above the button", {100, 560, 100, 21}, {106, 419}},
        {"fits exactly above the bottom", {100, 438, 100, 21}, {106, 459}},
        {"button past the right edge: palette ends at the edge", {750, 100, 100, 21}, {706, 121}},
        {"narrow button: left edges meet", {100, 100, 50, 21}, {100, 121}},
        {"narrow button near the right edge: ends at the edge", {760, 100, 30, 21}, {706, 121}},
        {"narrow button off to the left: starts at 0", {-20, 100, 30, 21}, {0, 121}},
        {"wide button off to the left: starts at 0", {-90, 100, 100, 21}, {0, 121}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorButton::palettePosition(c.button, palette, screen), c.expected) << c.name;
}

// A screen with a colour button and an Escape shortcut as its cancel; the
// pointer and keys go through the windows as the platform delivers them.
class PickerScreen : public testing::Test {
protected:
    void SetUp() override
    {
        screen.resize(300, 300);
        button = new ColorButton(&screen);
        button->setGeometry(20, 20, 100, 21);
        // This is the screen's own cancel; counting its activations shows whether an Escape got
        // past the palette.
        auto *cancel = new QShortcut(Qt::Key_Escape, &screen);
        QObject::connect(cancel, &QShortcut::activated, [this] { ++cancels; });
        QObject::connect(button, &ColorButton::ColorPicked, [this] { ++picks; });
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    }

    void openByClick()
    {
        // The click goes to the screen's window at the button's centre, as a real press would, not
        // straight to the button.
        QTest::mouseClick(screen.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
        ASSERT_TRUE(button->isPaletteOpen());
        // The palette is a separate top-level window, and it must be exposed before events sent to
        // its handle are delivered.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(button->paletteWindow()));
    }

    // Pointer events in palette coordinates, delivered to the palette's window.
    void moveOnPalette(QPoint p) { QTest::mouseMove(button->paletteWindow()->windowHandle(), p); }
    void releaseOnPalette(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(button->paletteWindow()->windowHandle(), b, {}, p);
    }

    // Pixel (10, 10) of the button lies inside the swatch, so it reads the colour shown.
    QColor swatch() { return button->grab().toImage().pixelColor(10, 10); }

    test::ScriptedSeams seams;
    QWidget screen;
    ColorButton *button = nullptr;
    int picks = 0;
    int cancels = 0;
};

TEST_F(PickerScreen, StartsWhiteAndCodeWritesRaiseNothing)
{
    EXPECT_EQ(button->SelectedColor(), 0xFFFFFF);
    EXPECT_EQ(swatch(), QColor(Qt::white));
    button->setSelectedColor(0x0000FF);
    EXPECT_EQ(swatch(), QColor(Qt::red));
    EXPECT_EQ(picks, 0);
}

TEST_F(PickerScreen, ReleaseOnTheSkyBlueCellPicksItOnce)
{
    openByClick();
    const QPoint skyBlue(36, 102); // row 4, column 1
    moveOnPalette(skyBlue);
    QImage shown = button->paletteWindow()->grab().toImage();
    // The highlight rings 10, 9 and 8 pixels up and to the left of the cell's centre (36, 102) are
    // black, white and black.
    EXPECT_EQ(shown.pixelColor(26, 92), QColor(Qt::black)); // highlight: black, white, black
    EXPECT_EQ(shown.pixelColor(27, 93), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(28, 94), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(36, 102), QColor(166, 202, 240));
    releaseOnPalette(skyBlue);
    EXPECT_FALSE(button->isPaletteOpen());
    // Sky blue 166, 202, 240, written in the int's blue-green-red order, is 0xF0CAA6.
    EXPECT_EQ(button->SelectedColor(), 0xF0CAA6);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(swatch(), QColor(166, 202, 240));
}

TEST_F(PickerScreen, ReleaseOutsideOrWithTheRightButtonOnlyCloses)
{
    openByClick();
    moveOnPalette({14, 14}); // white... then elsewhere: black
    moveOnPalette({36, 14});
    // The palette holds the pointer, so a release at x 200, beyond its 94-pixel width, still
    // reaches it and closes it without a pick.
    releaseOnPalette({200, 14}); // outside the palette, delivered through the grab
    EXPECT_FALSE(button->isPaletteOpen());
    openByClick();
    releaseOnPalette({36, 14}, Qt::RightButton);
    EXPECT_FALSE(button->isPaletteOpen());
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(button->SelectedColor(), 0xFFFFFF);
}

TEST_F(PickerScreen, PointerIsHeldByThePaletteWhileOpen)
{
    openByClick();
    // While open, the palette holds the mouse grab, so a click anywhere on the screen goes to it;
    // closing releases the grab.
    EXPECT_EQ(QWidget::mouseGrabber(), button->paletteWindow());
    // A click on the screen, away from the palette, goes to the palette and closes it.
    QTest::mouseClick(screen.windowHandle(), Qt::LeftButton, {}, QPoint(250, 250));
    EXPECT_FALSE(button->isPaletteOpen());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(PickerScreen, EscapeClosesThePaletteAndNotTheScreen)
{
    openByClick();
    // The first Escape is taken by the palette; only the second, with the palette closed, reaches
    // the screen's shortcut.
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_FALSE(button->isPaletteOpen());
    EXPECT_EQ(cancels, 0);
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
}

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The palette from the keypad alone (Num Lock on or off): the first arrow
// shows the highlight on the button's colour, the next ones move it, Enter
// takes it, Esc and "*" close the palette unchanged; none of these reaches
// the screen (its cancel counts Esc and keypad "*").
TEST_F(PickerScreen, KeypadWorksThePalette)
{
    constexpr auto KP = Qt::KeypadModifier;
    // The first arrow only shows the highlight on the button's colour, black here. So in "Down
    // twice" the second Down moves one row, to 0x000080, and a lone Enter with no arrow before it
    // picks nothing.
    const struct {
        const char *name;
        QList<Key> keys; // after Space opened the palette
        int color;       // SelectedColor afterwards; it starts black
        int picks;
        bool open;
    } cases[] = {
        {"Down twice and Enter: one row below black", {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Return}}, 0x000080, 1, false},
        {"Num Lock on: keypad 2, 6 and keypad Enter", {{Qt::Key_2, KP}, {Qt::Key_6, KP}, {Qt::Key_Enter, KP}}, 0xC0C0C0, 1, false},
        {"Num Lock off: keypad arrows and keypad /", {{Qt::Key_Down, KP}, {Qt::Key_Left, KP}, {Qt::Key_Slash, KP}}, 0xFFFFFF, 1, false},
        {"Left wraps to Other..., Up goes to the last row", {{Qt::Key_Left}, {Qt::Key_Left}, {Qt::Key_Left}, {Qt::Key_Up}, {Qt::Key_Return}}, 0xC0DCC0, 1, false},
        {"Up from the first row reaches Other..., Down from it the first cell", {{Qt::Key_Up}, {Qt::Key_Up}, {Qt::Key_Down}, {Qt::Key_Return}}, 0xFFFFFF, 1, false},
        {"arrows alone choose nothing", {{Qt::Key_Right}, {Qt::Key_Right}}, 0x000000, 0, true},
        {"Esc closes unchanged", {{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Escape}}, 0x000000, 0, false},
        {"keypad * closes unchanged", {{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Asterisk, KP}}, 0x000000, 0, false},
        {"Enter with nothing highlighted only closes", {{Qt::Key_Return}}, 0x000000, 0, false},
    };
    // Keypad * is a second cancel on the screen and is counted together with Esc.
    auto *keypadCancel = new QShortcut(QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk), &screen);
    QObject::connect(keypadCancel, &QShortcut::activated, [this] { ++cancels; });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new black button with its pick counter connected again, so no highlight
        // or open palette carries over from the case before.
        delete button;
        button = new ColorButton(&screen);
        button->setGeometry(20, 20, 100, 21);
        button->setSelectedColor(0x000000);
        QObject::connect(button, &ColorButton::ColorPicked, [this] { ++picks; });
        button->show();
        button->setFocus();
        picks = cancels = 0;
        QTest::keyClick(button, Qt::Key_Space);
        ASSERT_TRUE(button->isPaletteOpen());
        for (const Key &k : c.keys)
            QTest::keyClick(button, k.key, k.modifiers);
        EXPECT_EQ(button->SelectedColor(), c.color);
        EXPECT_EQ(picks, c.picks);
        EXPECT_EQ(button->isPaletteOpen(), c.open);
        EXPECT_EQ(cancels, 0);
    }
    // After the last case the palette is closed, so Esc and keypad * both reach the screen: two
    // cancels.
    QTest::keyClick(button, Qt::Key_Escape);
    QTest::keyClick(button, Qt::Key_Asterisk, Qt::KeypadModifier);
    EXPECT_EQ(cancels, 2) << "with the palette closed the screen has its keys back";
}

// Enter on "Other..." (where the keys show the highlight) opens the colour
// dialog, as a press on it does.
TEST_F(PickerScreen, KeypadReachesOther)
{
    button->setSelectedColor(0x00FF00);
    button->setFocus();
    seams.prompts->colorAnswers = {QColor(10, 20, 30)};
    QTest::keyClick(button, Qt::Key_Space);
    // The first Up only shows the highlight on green (row 2, column 0). The next two move it to
    // rows 1 and 0, and the fourth leaves the first row for Other....
    QTest::keyClick(button, Qt::Key_Up); // on green (row 2, column 0)
    QTest::keyClick(button, Qt::Key_Up);
    QTest::keyClick(button, Qt::Key_Up);
    QTest::keyClick(button, Qt::Key_Up); // Other...
    const QImage shown = button->paletteWindow()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(4, 116), QColor(Qt::black)) << "Other... wears no highlight";
    EXPECT_EQ(shown.pixelColor(6, 118), QColor(Qt::black));
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_FALSE(button->isPaletteOpen());
    EXPECT_EQ(seams.prompts->colorsOffered, (QList<QColor>{Qt::green}));
    // The dialog was offered the current green and answered 10, 20, 30, which reads 0x1E140A in
    // blue-green-red order.
    EXPECT_EQ(button->SelectedColor(), 0x1E140A);
    EXPECT_EQ(picks, 1);
}

TEST_F(PickerScreen, SpaceOpensAndClosesAndLosingFocusCloses)
{
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(button->isPaletteOpen());
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_FALSE(button->isPaletteOpen());
    // Shift+Space does not open the palette.
    QTest::keyClick(button, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_FALSE(button->isPaletteOpen());
    QTest::keyClick(button, Qt::Key_Space);
    auto *other = new QWidget(&screen);
    other->setFocusPolicy(Qt::StrongFocus);
    other->show();
    // Moving the focus to another widget closes an open palette.
    other->setFocus();
    EXPECT_FALSE(button->isPaletteOpen());
}

TEST_F(PickerScreen, OtherOpensTheColourDialogAtTheCurrentColour)
{
    button->setSelectedColor(0x00FF00);
    // The first dialog answer is an invalid QColor, which counts as cancelled; the second is
    // taken. Both rounds offer green, since the cancel left the colour unchanged.
    seams.prompts->colorAnswers = {QColor(), QColor(10, 20, 30)};
    const QPoint other(36, 126);
    for (int round = 0; round < 2; ++round) {
        openByClick();
        moveOnPalette(other);
        // A press on Other... opens the dialog and closes the palette at once; no release is
        // needed.
        QTest::mousePress(button->paletteWindow()->windowHandle(), Qt::LeftButton, {}, other);
        EXPECT_FALSE(button->isPaletteOpen());
    }
    EXPECT_EQ(seams.prompts->colorsOffered, (QList<QColor>{Qt::green, Qt::green}));
    EXPECT_EQ(seams.prompts->customColorsOffered.value(0), QColor(Qt::white));
    EXPECT_EQ(picks, 1); // the cancelled dialog raised nothing
    EXPECT_EQ(button->SelectedColor(), 0x1E140A);
}

// A press away from "Other..." is no press on it, even when the pointer
// left the palette from there.
TEST_F(PickerScreen, PressElsewhereAfterOtherOnlyCloses)
{
    openByClick();
    moveOnPalette({36, 126});
    // Below the palette the highlight stays on Other..., but the press lands elsewhere, so no
    // dialog opens.
    moveOnPalette({36, 160}); // below the palette: the highlight stays on Other...
    QTest::mouseClick(screen.windowHandle(), Qt::LeftButton, {}, QPoint(250, 250));
    EXPECT_FALSE(button->isPaletteOpen());
    EXPECT_TRUE(seams.prompts->colorsOffered.isEmpty());
    EXPECT_EQ(picks, 0);
}

TEST_F(PickerScreen, PaintsSwatchArrowAndPressedLook)
{
    button->setSelectedColor(0xFF0000); // blue
    // w is the button's width and m the row of the arrow's lowest black pixel at x = w - 7.
    const int w = 100, m = 10;
    QImage up = button->grab().toImage();
    EXPECT_EQ(up.pixelColor(5, 4), QColor(Qt::black));     // swatch outline
    EXPECT_EQ(up.pixelColor(6, 5), QColor(Qt::blue));      // swatch
    EXPECT_EQ(up.pixelColor(w - 17, 21 - 6), QColor(Qt::blue));
    EXPECT_EQ(up.pixelColor(w - 7, m + 1), QColor(Qt::black)); // arrow tip
    EXPECT_NE(up.pixelColor(w - 7, m + 2), QColor(Qt::black));
    // When pressed, the arrow shifts one pixel right and down, to (w - 6, m + 2), and the swatch
    // outline leaves (5, 4).
    QTest::mousePress(screen.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
    QImage down = button->grab().toImage();
    EXPECT_EQ(down.pixelColor(w - 6, m + 2), QColor(Qt::black)); // moved one pixel
    EXPECT_NE(down.pixelColor(5, 4), QColor(Qt::black));
    QTest::mouseRelease(screen.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
}

} // namespace
} // namespace xq
