#include "e2e.h"
#include "frames/framelibrary.h"
#include "platform/keyboard.h"
#include "privatecups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

using namespace xq;
using namespace xq::test;

namespace {

// A whole session at the booth from the keyboard alone, on the real xingqu
// without a window manager, printing through a scheduler of the test's own.
// Every step is checked by what it leaves behind: the set's files, the print
// queue, the windows that open and close, the screen.
class KeypadSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(cups.ok()) << cups.error().toStdString();
        artefacts = QDir(qEnvironmentVariable("XQ_ARTEFACTS", QDir::tempPath()));
        artefacts.removeRecursively();
        ASSERT_TRUE(artefacts.mkpath(QStringLiteral(".")));
        // The self-timer starts off; the session switches it on.
        studio.setSetting(QStringLiteral("delay"), QStringLiteral("0"));
        xq::SetNumLock(true);
        program = studio.start();
        ASSERT_TRUE(program->waitForStarted());
        ASSERT_TRUE(studio.waitForMainScreen()) << "main screen never appeared";
    }

    void TearDown() override
    {
        if (program) {
            EXPECT_EQ(program->state(), QProcess::Running) << "the studio ended on the way";
        }
    }

    QImage screen() const { return studio.grabScreen().copy(QRect(studio.mainScreenOrigin(), QSize(800, 600))); }
    void keep(const QString &name) const { screen().save(artefacts.filePath(name + QStringLiteral(".png"))); }

    void key(const QString &name) const
    {
        studio.key(name);
        QTest::qWait(150); // the studio takes each key before the next one comes
    }
    void keys(const QStringList &names) const
    {
        for (const QString &name : names)
            key(name);
    }
    // Presses a key and waits until the screen in front shows something else.
    bool keyChangingScreen(const QString &name)
    {
        const QImage before = screen();
        studio.key(name);
        const bool changed = QTest::qWaitFor([&] { return screen() != before; }, 15000);
        settle();
        return changed;
    }
    // Waits until the screen has stopped changing (a new screen has laid
    // itself out and taken the focus); the live picture is never in front
    // when this is used.
    void settle()
    {
        // A screen that never stops changing is simply waited for no longer.
        QImage last = screen();
        static_cast<void>(QTest::qWaitFor([&] {
            QTest::qWait(300);
            const QImage now = screen();
            const bool still = now == last;
            last = now;
            return still;
        }, 10000));
    }

    static bool windowNamed(const QString &pattern)
    {
        QProcess search;
        search.setStandardOutputFile(QProcess::nullDevice());
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), pattern});
        return search.waitForFinished() && search.exitStatus() == QProcess::NormalExit && search.exitCode() == 0;
    }
    static bool waitForWindow(const QString &pattern, bool open = true)
    {
        return QTest::qWaitFor([&] { return windowNamed(pattern) == open; }, 20000);
    }
    // Answers the box titled `title` in front with `keys` and waits until it is gone.
    bool answer(const QString &title, const QStringList &keyNames)
    {
        if (!waitForWindow(QStringLiteral("^") + title + QStringLiteral("$")))
            return false;
        QTest::qWait(300);
        keys(keyNames);
        const bool closed = waitForWindow(QStringLiteral("^") + title + QStringLiteral("$"), false);
        settle();
        return closed;
    }

    QDir photo() const { return QDir(studio.home() + QStringLiteral("/photo")); }
    QStringList sets() const { return photo().entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name); }
    QStringList psinfo(const QString &set) const
    {
        QFile f(photo().filePath(set + QStringLiteral("/psinfo.dat")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // Shoots with the self-timer: Enter, then the countdown over the live
    // picture until the shot's file is written; screenshots on the way.
    bool shootWithCountdown(const QString &shotPath, const QString &artefactName)
    {
        const QDateTime before = QFileInfo(shotPath).lastModified();
        key(QStringLiteral("KP_Enter"));
        // Each new picture of the screen is kept (the live picture is still,
        // so they are the digits and the flash).
        int n = 0;
        QImage last;
        const bool shot = QTest::qWaitFor([&] {
            const QImage now = screen();
            if (now != last && n < 20) {
                now.save(artefacts.filePath(QStringLiteral("%1-%2.png").arg(artefactName).arg(n++, 2, 10, QLatin1Char('0'))));
                last = now;
            }
            const QFileInfo file(shotPath);
            return file.exists() && file.lastModified() != before && file.size() > 0;
        }, 20000);
        return shot;
    }

    PrivateCups cups; // first: the studio inherits CUPS_SERVER
    RunningStudio studio;
    QProcess *program = nullptr;
    QDir artefacts;
};

TEST_F(KeypadSession, WholeSessionFromTheKeypad)
{
    // Main screen, focus on 开始制作: Up three times reaches 延时自拍, Enter ticks it.
    keys({"Up", "KP_Up", "Up"});
    settle();
    keep(QStringLiteral("01-main-focus-on-self-timer"));
    key(QStringLiteral("KP_Enter"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio.setting(QStringLiteral("delay")) == QLatin1String("1"); }, 10000))
        << "延时自拍 was not switched on";

    // Back down to 开始制作; template selection, paged to the two-slot template.
    keys({"Down", "KP_Down", "Down"});
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("Return"))) << "template selection never appeared";
    key(QStringLiteral("Up")); // 确定 → 下一个 (上一个 is grey)
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("KP_Enter"))) << "下一个 did not page";
    keep(QStringLiteral("02-templates-focus-on-next"));
    key(QStringLiteral("Down"));
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("KP_Divide"))) << "frame selection never appeared";
    keep(QStringLiteral("03-frames-open"));

    // The category row is above the slot boxes, round the top: its second
    // category opens the grid of that category's frames.
    keys({"Up", "Up", "Up", "Right", "Right"});
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("Return"))) << "the second category did not open";
    keep(QStringLiteral("04-grid-focus-on-category"));
    // Round the bottom into the grid, on the third frame; Enter puts it into slot 1.
    key(QStringLiteral("Down"));
    settle();
    keep(QStringLiteral("05-grid-focus-on-frame"));
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("Return"))) << "the grid's frame was not taken";
    // Keypad 6 with Num Lock off (it arrives as Right) moves to slot 2;
    // keypad 4 with Num Lock on takes the column's fourth frame for it.
    ASSERT_FALSE(xq::keyboardLock().numLock()) << "the frame selection runs with Num Lock off";
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("KP_Right"))) << "keypad 6 did not move to slot 2";
    xq::SetNumLock(true);
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("KP_4"))) << "keypad 4 did not take a frame";
    keep(QStringLiteral("06-frames-chosen"));
    key(QStringLiteral("Down")); // 删除像框 → 确定
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("KP_Enter"))) << "shooting never started";

    ASSERT_EQ(sets().size(), 1);
    const QString set = sets().first();
    const QDir setDir(photo().filePath(set));
    ASSERT_TRUE(shootWithCountdown(setDir.filePath(QStringLiteral("1.bmp")), QStringLiteral("07-countdown-slot1")))
        << "slot 1 was never shot";
    ASSERT_TRUE(shootWithCountdown(setDir.filePath(QStringLiteral("2.bmp")), QStringLiteral("08-countdown-slot2")))
        << "slot 2 was never shot";
    ASSERT_TRUE(waitForPrintScreen(setDir.path(), QStringLiteral("2.bmp"))) << "the print screen never came";
    ASSERT_EQ(psinfo(set).size(), 3);
    settle();
    keep(QStringLiteral("09-print-focus-on-print"));

    // The frames: the grid's third and the column's fourth of the second category.
    const QString root = studio.home() + QStringLiteral("/bkg/");
    const QString category = frameCategories(root).value(1);
    const QStringList frames = listFrames(root + category + QLatin1Char('/'), EmptyFrames::Keep);
    ASSERT_GE(frames.size(), 4);
    const QStringList info = psinfo(set);
    EXPECT_TRUE(info.value(1).endsWith(QLatin1Char('/') + frames[2] + QLatin1Char('"')))
        << info.value(1).toStdString();
    EXPECT_TRUE(info.value(2).endsWith(QLatin1Char('/') + frames[3] + QLatin1Char('"')))
        << info.value(2).toStdString();

    // Print screen: up from 打印相片 past the buttons and the sheet's scroll
    // bar to the slots, right to slot 2, Enter chooses it.
    keys({"Up", "Up", "Up", "Up", "Up", "Up"});
    settle();
    keep(QStringLiteral("10-print-focus-on-slot1"));
    key(QStringLiteral("Right"));
    key(QStringLiteral("Return"));
    settle();
    keep(QStringLiteral("11-print-slot2-chosen"));
    // Down past the scroll bar to 重拍照片; Enter, its notice, and the shot again.
    keys({"Down", "KP_Down"});
    settle();
    keep(QStringLiteral("12-print-focus-on-retake"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(answer(QStringLiteral("提示"), {QStringLiteral("Return")})) << "no notice before the retake";
    ASSERT_TRUE(shootWithCountdown(setDir.filePath(QStringLiteral("2.bmp")), QStringLiteral("13-countdown-retake")))
        << "slot 2 was never shot again";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QImage(setDir.filePath(QStringLiteral("2.bmp"))).size() == QSize(640, 480); }, 10000));
    EXPECT_TRUE(QFile::exists(setDir.filePath(QStringLiteral("1.bmp"))));
    settle();
    keep(QStringLiteral("14-print-after-retake"));

    // Print: the focus is on 打印相片 again.
    const qsizetype spooled = cups.spooledDocuments().size();
    key(QStringLiteral("KP_Enter"));
    EXPECT_EQ(cups.waitForDocuments(int(spooled) + 1, 30000).size(), spooled + 1) << "nothing reached the queue";
    ASSERT_TRUE(answer(QStringLiteral("提示"), {QStringLiteral("KP_Enter")})) << "no 已发送到打印机";

    // Save: up to 保存相片, a name typed without its ending.
    key(QStringLiteral("Up"));
    settle();
    keep(QStringLiteral("15-print-focus-on-save"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForWindow(QStringLiteral("请选择路径保存大头贴"))) << "no save dialog";
    QTest::qWait(500);
    const QString saved = studio.home() + QStringLiteral("/keypadsheet");
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                                  QStringLiteral("30"), saved});
    keep(QStringLiteral("16-save-dialog"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForWindow(QStringLiteral("请选择路径保存大头贴"), false));
    ASSERT_TRUE(answer(QStringLiteral("提示"), {QStringLiteral("KP_Divide")})) << "the save was not confirmed";
    EXPECT_EQ(QImage(saved + QStringLiteral(".bmp")).isNull(), false) << "no .bmp was saved";

    // Esc: home to the idle main screen.
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("Escape")));
    keep(QStringLiteral("17-idle-after-print"));

    // An older set to browse to: a copy of this one under an earlier name.
    const QString older = QStringLiteral("20000101000000");
    ASSERT_TRUE(photo().mkdir(older));
    for (const QString &file : setDir.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(setDir.filePath(file), photo().filePath(older + QLatin1Char('/') + file)));

    // 打印/浏览 is above 开始制作.
    key(QStringLiteral("Up"));
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("KP_Enter"))) << "打印/浏览 did not open";
    keep(QStringLiteral("18-browse"));
    // Down from 打印相片 past 放弃打印 and the mode button to the history
    // list; Up opens it on the older set, Enter opens that set.
    keys({"Down", "KP_Down", "Down"});
    settle();
    keep(QStringLiteral("19-browse-focus-on-history"));
    key(QStringLiteral("Up"));
    settle();
    keep(QStringLiteral("20-history-open-on-older"));
    key(QStringLiteral("KP_Enter"));
    settle();
    keep(QStringLiteral("21-older-set-open"));

    // Up to 删除相片: asked, 否 keeps the set; asked again, 是 deletes it.
    const QStringList toDelete{"Up", "Up", "Up", "Up", "Up", "Up"};
    keys(toDelete);
    settle();
    keep(QStringLiteral("22-browse-focus-on-delete"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(answer(QStringLiteral("提示"), {QStringLiteral("KP_Multiply")})) << "no question before deleting";
    EXPECT_EQ(sets(), QStringList({older, set})) << "否 deleted the set";
    // After the question the focus is on the neighbour, never on 删除相片.
    keep(QStringLiteral("23-browse-after-no"));
    key(QStringLiteral("Up"));
    key(QStringLiteral("KP_Enter"));
    ASSERT_TRUE(waitForWindow(QStringLiteral("^提示$")));
    settle();
    keep(QStringLiteral("24-delete-question"));
    ASSERT_TRUE(answer(QStringLiteral("提示"), {QStringLiteral("Left"), QStringLiteral("Return")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sets() == QStringList{set}; }, 10000))
        << "是 did not delete the older set, or deleted another: " << sets().join(u' ').toStdString();
    keep(QStringLiteral("25-browse-after-yes"));
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("Escape")));

    // Once more: the two-slot template, keypad 1 and 2 with Num Lock off, one shot.
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("Return"))) << "开始制作 did not open template selection";
    key(QStringLiteral("Up"));
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("Return")));
    key(QStringLiteral("Down"));
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("Return"))) << "frame selection never appeared";
    xq::SetNumLock(false);
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("KP_End")));
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("KP_Down")));
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("Return"))) << "shooting never started";
    ASSERT_TRUE(QTest::qWaitFor([&] { return sets().size() == 2; }, 10000));
    const QString last = sets().last();
    ASSERT_TRUE(shootWithCountdown(photo().filePath(last + QStringLiteral("/1.bmp")),
                                   QStringLiteral("26-countdown-second-session")));
    // Esc gives up the game after asking; 是 ends it and keeps the shot.
    QTest::qWait(500);
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitForWindow(QStringLiteral("^提示$"))) << "Esc did not ask before giving up";
    keep(QStringLiteral("27-give-up-question"));
    ASSERT_TRUE(answer(QStringLiteral("提示"), {QStringLiteral("KP_Left"), QStringLiteral("KP_Enter")}));
    keep(QStringLiteral("28-idle-after-give-up"));
    EXPECT_TRUE(QFile::exists(photo().filePath(last + QStringLiteral("/1.bmp")))) << "the shot was not kept";

    // The idle screen is fully usable: 开始制作 opens template selection,
    // Esc comes back, 打印/浏览 opens the history.
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("KP_Enter"))) << "开始制作 is dead after giving up";
    keep(QStringLiteral("29-templates-again"));
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("KP_Multiply")));
    key(QStringLiteral("Up"));
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("Return"))) << "打印/浏览 is dead after giving up";
    keep(QStringLiteral("30-browse-again"));
    ASSERT_TRUE(keyChangingScreen(QStringLiteral("Escape")));
    keep(QStringLiteral("31-idle"));
}

} // namespace
