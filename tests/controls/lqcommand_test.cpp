#include "controls/lqcommand.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace xq {
namespace {

// A shown, active window holding one button at 40, 40 (100 × 32) that logs
// the button's events by name. Mouse input goes through the window, as the
// platform would deliver it, so the control's mouse grab decides who gets it.
class ButtonWindow {
public:
    ButtonWindow() : button(new LQCommand(&window))
    {
        window.resize(300, 200);
        button->setGeometry(40, 40, 100, 32);
        QObject::connect(button, &LQCommand::Click, [this] { log << "Click"; });
        QObject::connect(button, &LQCommand::MouseDown, [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
            log << QStringLiteral("MouseDown %1,%2").arg(x).arg(y);
        });
        QObject::connect(button, &LQCommand::MouseMove, [this] { log << "MouseMove"; });
        QObject::connect(button, &LQCommand::mouseIsOver, [this] { log << "mouseIsOver"; });
        QObject::connect(button, &LQCommand::MouseGoOut, [this] { log << "MouseGoOut"; });
        QObject::connect(button, &LQCommand::KeyDown, [this](int key, Qt::KeyboardModifiers) {
            log << QStringLiteral("KeyDown %1").arg(key);
        });
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        button->clearFocus(); // activation focused it; start from a plain look
        // Park the pointer away from the button: a move to where the pointer
        // already is (left there by an earlier test) would never arrive.
        QTest::mouseMove(window.windowHandle(), QPoint(5, 5));
        EXPECT_EQ(button->look(), LQCommand::Normal);
        log.clear();
    }

    QPoint inWindow(int x, int y) const { return button->mapTo(&window, QPoint(x, y)); }

    QWidget window;
    LQCommand *button;
    QStringList log;
};

enum class Act { Move, Press, Release, ClearLog };

struct Step {
    Act act;
    int x = 0, y = 0; // in the button's coordinates
    Qt::MouseButton mouseButton = Qt::LeftButton;
};

struct Sequence {
    const char *name;
    std::vector<Step> steps;
    const char *log; // the button's events, in order
    LQCommand::Look look;
    bool grabbed; // the button still follows the pointer
    bool focused; // only a left press gives the focus
};

void PrintTo(const Sequence &s, std::ostream *os) { *os << s.name; }

class LQCommandMouse : public ::testing::TestWithParam<Sequence> {};

TEST_P(LQCommandMouse, FollowsTheSequence)
{
    const Sequence &sequence = GetParam();
    ButtonWindow w;
    QWindow *window = w.window.windowHandle();
    for (const Step &step : sequence.steps) {
        const QPoint at = w.inWindow(step.x, step.y);
        switch (step.act) {
        case Act::Move: QTest::mouseMove(window, at); break;
        case Act::Press: QTest::mousePress(window, step.mouseButton, {}, at); break;
        case Act::Release: QTest::mouseRelease(window, step.mouseButton, {}, at); break;
        case Act::ClearLog: w.log.clear(); break;
        }
    }
    EXPECT_EQ(w.log.join(' ').toStdString(), sequence.log);
    EXPECT_EQ(w.button->look(), sequence.look);
    EXPECT_FALSE(w.button->held());
    EXPECT_EQ(QWidget::mouseGrabber() == w.button, sequence.grabbed);
    EXPECT_EQ(w.button->hasFocus(), sequence.focused);
}

const Step moveTo(int x, int y) { return {Act::Move, x, y}; }
const Step press(int x, int y, Qt::MouseButton b = Qt::LeftButton) { return {Act::Press, x, y, b}; }
const Step release(int x, int y, Qt::MouseButton b = Qt::LeftButton) { return {Act::Release, x, y, b}; }
const Step clearLog{Act::ClearLog};

INSTANTIATE_TEST_SUITE_P(
    Sequences, LQCommandMouse,
    ::testing::Values(
        Sequence{"hover", {moveTo(50, 16)}, "MouseMove mouseIsOver", LQCommand::Hover, true, false},
        // The pointer may touch the far edges (x = width, y = height) and still be over it.
        Sequence{"far_edges_count_as_inside", {moveTo(50, 16), moveTo(100, 32)},
                 "MouseMove mouseIsOver MouseMove mouseIsOver", LQCommand::Hover, true, false},
        Sequence{"hover_and_leave", {moveTo(50, 16), moveTo(101, 16)}, "MouseMove mouseIsOver MouseGoOut",
                 LQCommand::Normal, false, false},
        Sequence{"click_inside", {moveTo(50, 16), press(50, 16), release(50, 16)},
                 "MouseMove mouseIsOver MouseDown 50,16 Click", LQCommand::Hover, false, true},
        Sequence{"right_button_changes_nothing",
                 {moveTo(50, 16), clearLog, press(50, 16, Qt::RightButton), release(50, 16, Qt::RightButton)}, "",
                 LQCommand::Hover, true, false},
        Sequence{"drag_out_and_back", {moveTo(50, 16), press(50, 16), moveTo(50, 60), moveTo(50, 16), release(50, 16)},
                 "MouseMove mouseIsOver MouseDown 50,16 MouseGoOut MouseMove mouseIsOver", LQCommand::Hover, true, true},
        Sequence{"release_outside", {moveTo(50, 16), press(50, 16), moveTo(-20, 16), release(-20, 16)},
                 "MouseMove mouseIsOver MouseDown 50,16 MouseGoOut", LQCommand::Normal, false, true},
        Sequence{"release_on_left_edge", {moveTo(0, 16), press(0, 16), release(0, 16)},
                 "MouseMove mouseIsOver MouseDown 0,16", LQCommand::Normal, true, true},
        Sequence{"release_on_top_edge", {moveTo(50, 0), press(50, 0), release(50, 0)},
                 "MouseMove mouseIsOver MouseDown 50,0", LQCommand::Normal, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

QLabel *captionOf(LQCommand *button) { return button->findChild<QLabel *>(); }

TEST(LQCommand, PressShiftsTheCaptionAndClickTakesTheFocus)
{
    ButtonWindow w;
    w.button->resize(101, 33);
    w.button->setCaption(QStringLiteral("开始制作"));
    QLabel *caption = captionOf(w.button);
    const QPoint centred((101 - caption->width()) / 2, (33 - caption->height()) / 2);
    EXPECT_EQ(caption->pos(), centred);

    QTest::mouseMove(w.window.windowHandle(), w.inWindow(20, 16));
    QTest::mousePress(w.window.windowHandle(), Qt::LeftButton, {}, w.inWindow(20, 16));
    EXPECT_EQ(w.button->look(), LQCommand::Pressed);
    EXPECT_TRUE(w.button->held());
    EXPECT_EQ(caption->pos(), centred + QPoint(2, 2));
    QTest::mouseRelease(w.window.windowHandle(), Qt::LeftButton, {}, w.inWindow(20, 16));
    EXPECT_EQ(caption->pos(), centred);
    EXPECT_TRUE(w.button->hasFocus());
}

TEST(LQCommand, NewButtonsAreDefaultSizedAndNeverSmallerThanTenPixels)
{
    LQCommand button;
    EXPECT_EQ(button.size(), QSize(100, 33));
    button.resize(5, 5);
    EXPECT_EQ(button.size(), QSize(10, 10));
    button.resize(40, 3);
    EXPECT_EQ(button.size(), QSize(40, 10));
}

// However the button is disabled, by itself or through a parent, its caption
// shows grey; enabled again it shows the colour the screen gave it.
TEST(LQCommand, DisablingGreysTheCaptionAndEnablingRestoresItsColour)
{
    const QColor yellow(255, 255, 0), grey(0x80, 0x80, 0x80);
    QWidget screen;
    screen.resize(200, 100);
    auto *button = new LQCommand(&screen, QStringLiteral("\u2588\u2588")); // solid blocks: pure caption colour
    button->setCaptionFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    button->setForeColor(yellow);
    // The colour the caption is drawn in, at the middle of its first block.
    auto shownColour = [button] {
        const QLabel *caption = button->findChild<QLabel *>();
        const QPoint centre = caption->geometry().topLeft() + QPoint(caption->width() / 4, caption->height() / 2);
        return QColor(button->grab().toImage().pixel(centre));
    };
    struct Step {
        const char *name;
        QWidget *target; // the button or its parent
        bool enable;
        QColor shown;
    };
    const Step steps[] = {
        {"button disabled", button, false, grey},
        {"button enabled", button, true, yellow},
        {"parent disabled", &screen, false, grey},
        {"parent enabled", &screen, true, yellow},
        // Qt tells a button nothing while its parent is disabled.
        {"parent disabled again", &screen, false, grey},
        {"button disabled under it", button, false, grey},
        {"parent enabled, button still disabled", &screen, true, grey},
        {"button enabled at last", button, true, yellow},
    };
    EXPECT_EQ(shownColour(), yellow);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.target->setEnabled(step.enable);
        EXPECT_EQ(button->foreColor(), yellow);
        EXPECT_EQ(shownColour(), step.shown);
    }
}

// The look is the matching built-in picture stretched over the button. The
// focus only changes the look to hover: the button draws no mark of its own,
// the program's one focus ring is laid over it from outside.
TEST(LQCommand, PaintsItsLookAndNoFocusMarkOfItsOwn)
{
    ButtonWindow w;
    w.button->resize(200, 64); // twice the picture's size
    w.button->setCaption(QString());
    const QImage up = QImage(QStringLiteral(":/controls/up")).convertToFormat(QImage::Format_RGB32);
    const QImage over = QImage(QStringLiteral(":/controls/over")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(up.isNull());
    ASSERT_NE(up.pixel(50, 24), over.pixel(50, 24));

    auto shot = [&w] { return w.button->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Stretching blends neighbouring rows a little, hence the tolerance.
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12 && std::abs(qBlue(a) - qBlue(b)) < 12;
    };
    QImage normal = shot();
    EXPECT_TRUE(near(normal.pixel(100, 48), up.pixel(50, 24)));
    EXPECT_TRUE(near(normal.pixel(199, 63), up.pixel(99, 31)));

    w.button->setFocus();
    QImage focused = shot();
    EXPECT_EQ(w.button->look(), LQCommand::Hover);
    EXPECT_TRUE(near(focused.pixel(100, 48), over.pixel(50, 24)));

    // The same hover look without the focus, from the pointer over it: the
    // very same pixels.
    w.button->clearFocus();
    QTest::mouseMove(w.button, QPoint(100, 32));
    ASSERT_EQ(w.button->look(), LQCommand::Hover);
    EXPECT_EQ(shot(), focused);
}

TEST(LQCommand, KeysAreReportedButNeverChangeTheLookOrClick)
{
    ButtonWindow w;
    w.button->setFocus();
    w.log.clear();
    QTest::keyClick(w.button, Qt::Key_A);
    QTest::keyClick(w.button, Qt::Key_Return);
    QTest::keyClick(w.button, Qt::Key_Space);
    EXPECT_EQ(w.log.join(' ').toStdString(),
              QStringLiteral("KeyDown %1 KeyDown %2 KeyDown %3").arg(Qt::Key_A).arg(Qt::Key_Return).arg(Qt::Key_Space).toStdString());
    EXPECT_EQ(w.button->look(), LQCommand::Hover);
}

} // namespace
} // namespace xq
