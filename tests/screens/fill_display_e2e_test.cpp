#include "e2e.h"
#include "logtext.h"
#include "privatedisplay.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

using namespace xq::test;

namespace {

const QString kScreenTitle = QStringLiteral("^星趣拍$");
// 关于大头贴 on the main screen: a caption without the focus ring on it, shown
// also in a kiosk without an operator's PIN.
const QRect kCaption(689, 193, 100, 33);

// The camera's picture: one still, so every frame, and so every shot of the
// same slot, is the same in every run.
QString writeStill(const QString &folder)
{
    QImage still(640, 480, QImage::Format_RGB32);
    QPainter p(&still);
    QLinearGradient sky(0, 0, 640, 480);
    sky.setColorAt(0, QColor(30, 90, 200));
    sky.setColorAt(1, QColor(240, 200, 60));
    p.fillRect(still.rect(), sky);
    p.setPen(QPen(Qt::white, 3));
    for (int i = 0; i < 8; ++i)
        p.drawEllipse(QPoint(320, 240), 30 + 25 * i, 20 + 20 * i);
    p.fillRect(QRect(40, 40, 101, 77), QColor(200, 20, 40));
    p.end();
    const QString path = folder + QStringLiteral("/still.png");
    still.save(path);
    return path;
}

// The detail of a picture finer than the 800 × 600 grid: how far it is from
// itself brought down to `unscaled` and smoothly back up (mean difference
// per channel). A bitmap stretched from that grid has next to none; text
// drawn at the display's resolution keeps its sharper edges.
double fineDetail(const QImage &picture, QSize unscaled)
{
    const QImage coarse = picture.scaled(unscaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb a = picture.pixel(x, y), b = coarse.pixel(x, y);
            sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    return sum / (3.0 * picture.width() * picture.height());
}

int differingPixels(const QByteArray &a, const QByteArray &b)
{
    const QImage x = QImage::fromData(a), y = QImage::fromData(b);
    if (x.size() != y.size())
        return -1;
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            n += x.pixel(col, row) != y.pixel(col, row);
    return n;
}

// One session on a display of its own: main screen, template selection,
// frame selection with the first frame in both slots of the two-slot
// template, two shots, the print screen. Each screen is checked by `check`
// and kept as a picture.
class Session {
public:
    Session(QSize size, const QString &still, const QString &artefacts) : display_(size), artefacts_(artefacts)
    {
        qputenv("XQPAI_CAMERA", (QStringLiteral("file:") + still).toLocal8Bit());
        studio_.setSetting(QStringLiteral("delay"), QStringLiteral("0"));
    }
    ~Session() { qunsetenv("XQPAI_CAMERA"); }

    PrivateDisplay &display() { return display_; }
    RunningStudio &studio() { return studio_; }

    void start(const QStringList &arguments = {})
    {
        ASSERT_TRUE(display_.ok()) << display_.error().toStdString();
        program_ = studio_.start(QStringLiteral("xingqu"), arguments);
        ASSERT_TRUE(program_->waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !display_.windows(kScreenTitle).isEmpty(); }, 20000))
            << "no screen appeared on " << display_.name().toStdString() << "; the studio "
            << (running() ? "runs" : "ended with " + std::to_string(program_->exitCode()))
            << (display_.running() ? "" : "; the X server ended");
        // The splash hands over to the main screen two seconds later.
        QTest::qWait(2500);
        settle();
    }

    bool running() const { return program_ && program_->state() == QProcess::Running; }

    // Waits until the display has stopped changing.
    QImage settle()
    {
        QImage last = display_.grab();
        static_cast<void>(QTest::qWaitFor([&] {
            QTest::qWait(300);
            const QImage now = display_.grab();
            const bool still = now == last;
            last = now;
            return still;
        }, 15000));
        return last;
    }

    void key(const QString &name)
    {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
        QTest::qWait(150);
    }

    // Presses a key and waits until the display shows something else.
    bool keyChangingScreen(const QString &name)
    {
        const QImage before = display_.grab();
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
        const bool changed = QTest::qWaitFor([&] { return display_.grab() != before; }, 15000);
        settle();
        return changed;
    }

    void keep(const QString &name) { settle().save(artefacts_ + QLatin1Char('/') + name + QStringLiteral(".png")); }

    QDir set() const
    {
        const QDir photo(studio_.home() + QStringLiteral("/photo"));
        const QStringList sets = photo.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        return QDir(photo.filePath(sets.value(0)));
    }

    // Enter on 拍照合成 (no self-timer): waits for the slot's shot file.
    bool shoot(int slot)
    {
        key(QStringLiteral("KP_Enter"));
        const QString file = QStringLiteral("%1.bmp").arg(slot);
        return QTest::qWaitFor([&] { return QFileInfo(set().filePath(file)).size() > 0; }, 20000);
    }

    // The whole way from the main screen to the print screen; `check` is
    // called on every screen.
    void throughSession(const std::function<void(const QString &)> &check)
    {
        check(QStringLiteral("main"));
        keep(QStringLiteral("1-main"));
        ASSERT_TRUE(keyChangingScreen(QStringLiteral("Return"))) << "template selection never appeared";
        check(QStringLiteral("template selection"));
        keep(QStringLiteral("2-templates"));
        key(QStringLiteral("Up")); // 确定 → 下一个: the two-slot template
        ASSERT_TRUE(keyChangingScreen(QStringLiteral("Return")));
        key(QStringLiteral("Down"));
        ASSERT_TRUE(keyChangingScreen(QStringLiteral("Return"))) << "frame selection never appeared";
        check(QStringLiteral("frame selection"));
        // Keypad 1 and 2 (Num Lock off) put the first frame into the slots.
        ASSERT_TRUE(keyChangingScreen(QStringLiteral("KP_End")));
        ASSERT_TRUE(keyChangingScreen(QStringLiteral("KP_Down")));
        keep(QStringLiteral("3-frames"));
        ASSERT_TRUE(keyChangingScreen(QStringLiteral("Return"))) << "shooting never started";
        check(QStringLiteral("shooting"));
        keep(QStringLiteral("4-shooting"));
        ASSERT_TRUE(shoot(1)) << "slot 1 was never shot";
        settle();
        ASSERT_TRUE(shoot(2)) << "slot 2 was never shot";
        ASSERT_TRUE(waitForPrintScreen(set().path(), QStringLiteral("2.bmp"))) << "the print screen never came";
        settle();
        check(QStringLiteral("print"));
        keep(QStringLiteral("5-print"));
    }

    // The slot's shot file, also kept beside the screen pictures.
    QByteArray shot(int slot) const
    {
        const QString kept = artefacts_ + QStringLiteral("/shot%1.bmp").arg(slot);
        QFile::remove(kept);
        QFile::copy(set().filePath(QStringLiteral("%1.bmp").arg(slot)), kept);
        QFile f(set().filePath(QStringLiteral("%1.bmp").arg(slot)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    PrivateDisplay display_; // first: the studio is started on it
    RunningStudio studio_;
    QProcess *program_ = nullptr;
    QString artefacts_;
};

class FillDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!havePrivateDisplayTools())
            GTEST_SKIP() << "needs Xvfb, xdotool, xwininfo and gst-launch-1.0";
        ASSERT_TRUE(folder.isValid());
        still = writeStill(folder.path());
        artefacts = QDir(qEnvironmentVariable("XQ_ARTEFACTS", folder.path()));
    }

    QString artefactFolder(const QString &name) const
    {
        artefacts.mkpath(name);
        return artefacts.filePath(name);
    }

    QTemporaryDir folder;
    QString still;
    QDir artefacts;
};

struct KioskDisplay {
    const char *name;
    QSize size;
};

// On a landscape and a portrait display, kiosk mode: every screen of a
// session is scaled as a whole to the display's height (width for portrait),
// centred on the backdrop; the captions are drawn at the display's
// resolution; the shots are those of the studio at its own size, byte for byte.
TEST_F(FillDisplay, KioskScreensFillTheDisplayAndShotsStayTheUnscaledOnes)
{
    QByteArray unscaledShots[2];
    QImage unscaledMain;
    {
        Session session(QSize(800, 600), still, artefactFolder(QStringLiteral("unscaled")));
        ASSERT_NO_FATAL_FAILURE(session.start());
        unscaledMain = session.settle();
        ASSERT_NO_FATAL_FAILURE(session.throughSession([](const QString &) {}));
        unscaledShots[0] = session.shot(1);
        unscaledShots[1] = session.shot(2);
        ASSERT_FALSE(unscaledShots[0].isEmpty());
        ASSERT_FALSE(unscaledShots[1].isEmpty());
    }
    ASSERT_EQ(unscaledMain.size(), QSize(800, 600));

    for (const KioskDisplay &kiosk : {KioskDisplay{"landscape", {1920, 1080}}, KioskDisplay{"portrait", {1080, 1920}}}) {
        SCOPED_TRACE(kiosk.name);
        Session session(kiosk.size, still, artefactFolder(QString::fromLatin1(kiosk.name)));
        ASSERT_NO_FATAL_FAILURE(session.start({QStringLiteral("--kiosk")}));
        const QSize display = kiosk.size;
        const bool portrait = display.height() > display.width();
        const double factor = portrait ? display.width() / 800.0 : display.height() / 600.0;

        QRect screen;
        auto fills = [&](const QString &where) {
            const QList<QRect> windows = session.display().windows(kScreenTitle);
            ASSERT_FALSE(windows.isEmpty()) << "no screen shown on " << where.toStdString();
            for (const QRect &w : windows) {
                const int filled = portrait ? w.width() : w.height();
                const int whole = portrait ? display.width() : display.height();
                EXPECT_LE(std::abs(filled - whole), whole / 50) << where.toStdString() << ": " << w.width() << "×"
                                                                 << w.height();
                EXPECT_LE(std::abs(w.width() * 3 - w.height() * 4), 12) << where.toStdString() << ": aspect not kept";
                const QPoint off = w.center() - QRect(QPoint(), display).center();
                EXPECT_LE(off.manhattanLength(), 3) << where.toStdString() << ": not centred";
                screen = w;
            }
        };
        ASSERT_NO_FATAL_FAILURE(fills(QStringLiteral("start")));

        // The backdrop: one colour from corner to corner around the screen,
        // the skin's edge colour, not black.
        const QImage shown = session.settle();
        const QColor corner = shown.pixelColor(2, 2);
        EXPECT_NE(corner, QColor(Qt::black));
        EXPECT_EQ(shown.pixelColor(display.width() - 3, display.height() - 3), corner);

        // Drawn at the display's resolution: the screens' pixel ratio is the
        // factor, and a caption carries detail finer than the unscaled grid,
        // which the unscaled screen smoothly stretched does not.
        EXPECT_TRUE(logText().contains(QStringLiteral("screens drawn at %1 display pixels per unit")
                                           .arg(factor)
                                           .toUtf8()))
            << logText().toStdString();
        const QRect caption(screen.topLeft() + (kCaption.topLeft() * factor), kCaption.size() * factor);
        const QImage crisp = shown.copy(caption);
        const QImage stretched =
            unscaledMain.copy(kCaption).scaled(caption.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const double sharp = fineDetail(crisp, kCaption.size()), smooth = fineDetail(stretched, kCaption.size());
        EXPECT_GT(sharp, 1.4 * smooth) << "a caption's fine detail " << sharp << " against " << smooth
                                     << " for the unscaled screen stretched";
        std::printf("%s: caption's fine detail %.2f, stretched %.2f\n", kiosk.name, sharp, smooth);

        // A click on the backdrop neither covers the screen nor takes the
        // keyboard from it.
        session.studio().click(QPoint(2, 2));
        const QImage clicked = session.settle();
        EXPECT_EQ(clicked.copy(screen), shown.copy(screen)) << "the click changed the screen in front";
        EXPECT_TRUE(session.keyChangingScreen(QStringLiteral("Down"))) << "the keyboard left the screen";
        EXPECT_TRUE(session.keyChangingScreen(QStringLiteral("Up")));

        ASSERT_NO_FATAL_FAILURE(session.throughSession(fills));
        for (int slot : {1, 2})
            EXPECT_TRUE(session.shot(slot) == unscaledShots[slot - 1])
                << "slot " << slot << "'s shot differs from the unscaled studio's in "
                << differingPixels(session.shot(slot), unscaledShots[slot - 1]) << " pixels";
        EXPECT_TRUE(session.running());
    }
}

struct ScaleCase {
    const char *setting;
    QSize window;
};

// Windowed, scale= sizes the studio's screens; a value out of range is
// ignored. No backdrop: the display around the window stays black.
TEST_F(FillDisplay, ScaleSettingSizesTheWindowedStudio)
{
    for (const ScaleCase &c : {ScaleCase{"1.5", {1200, 900}}, ScaleCase{"9", {800, 600}},
                               ScaleCase{"1,5", {800, 600}}}) {
        SCOPED_TRACE(c.setting);
        Session session(QSize(1920, 1080), still, artefactFolder(QStringLiteral("scale")));
        session.studio().setSetting(QStringLiteral("scale"), QString::fromLatin1(c.setting));
        ASSERT_NO_FATAL_FAILURE(session.start());
        const QList<QRect> windows = session.display().windows(kScreenTitle);
        ASSERT_EQ(windows.size(), 1);
        EXPECT_EQ(windows[0].size(), c.window);
        EXPECT_LE((windows[0].center() - QPoint(960, 540)).manhattanLength(), 3);
        const QImage shown = session.settle();
        EXPECT_EQ(shown.pixelColor(2, 2), QColor(Qt::black));
        if (c.window == QSize(1200, 900))
            shown.save(artefactFolder(QStringLiteral("scale")) + QStringLiteral("/windowed-1.5.png"));
    }
}

} // namespace
