/*
 * Runs the xqtool program as a child process against a fixture program folder and checks its
 * commands. The sets command lists photo sets, while sheet and photo write bitmaps that must match
 * what ComposeSheet and ComposePhoto give in-process. The paper command sets or shows the
 * sheets-left count in the settings. Each test gets a fresh folder with one two-shot set of
 * template 2 and one folder without psinfo.dat. Exit code 0 is success, 1 a file that cannot be
 * used, and 2 a usage error.
 */
#include "printfixture.h"

#include "print/composition.h"
#include "print/paper.h"
#include "print/photoset.h"
#include "platform/settings.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/resource.h>

using namespace xq;
using namespace xq::test;

namespace {

// The tool finds the program folder from the set folder it is given. It
// runs with 2 GB of address space: a read that is not bounded fails rather
// than taking the machine's memory.
ToolRun xqtool(const QStringList &args)
{
    QProcess process;
    process.setChildProcessModifier([] {
        // Soft and hard limits are both 2 << 30 bytes, set in the child between fork and exec, so
        // the test process keeps its own limits.
        const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's environment is the test's own, minus XQPAI_HOME.
    env.remove(QStringLiteral("XQPAI_HOME"));
    process.setProcessEnvironment(env);
    return runXqtool(process, args);
}

class PrintTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Folder names order the sets, so this one is listed after the 20240101000000 folder
        // below.
        set = sets.makeSet(QStringLiteral("20240102000000"));
        for (int i = 0; i < 2; ++i)
            sets.writeShot(set, i, shotColor(i));
        // Writes psinfo.dat for template 2 with the two listed frame file names.
        ASSERT_TRUE(WritePsInfo(set, 2, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
        // This folder has no psinfo.dat, so sets reports it with template 0, slots 0 and
        // does-not-open.
        sets.makeSet(QStringLiteral("20240101000000")); // not a set
    }
    QString out(const QString &name) const { return sets.folder.file(name); }

    PhotoSetFolder sets;
    QString set;
};

TEST_F(PrintTool, ListsTheSetsOldestFirstWithWhetherTheyOpen)
{
    const ToolRun run = xqtool({QStringLiteral("sets"), sets.folder.path()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("20240101000000 template 0 slots 0 does-not-open\n"
                                      "20240102000000 template 2 slots 2 opens\n"));
}

TEST_F(PrintTool, SheetAndPhotoAreWhatTheScreenComposes)
{
    ToolRun run = xqtool({QStringLiteral("sheet"), set, out(QStringLiteral("sheet.bmp"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    TemplateSlots layout;
    ASSERT_TRUE(readTemplateSlots(2, layout));
    ClsDIB expected;
    // Without size arguments the sheet is 1280 × 960, the size composed here for comparison; the
    // saved bitmap is converted to RGB32 to compare with toImage's image.
    ASSERT_TRUE(ComposeSheet(1280, 960, set, layout, expected));
    EXPECT_EQ(QImage(out(QStringLiteral("sheet.bmp"))).convertToFormat(QImage::Format_RGB32), expected.toImage());

    run = xqtool({QStringLiteral("sheet"), set, out(QStringLiteral("small.bmp")), QStringLiteral("640"),
                  QStringLiteral("480")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QImage(out(QStringLiteral("small.bmp"))).size(), QSize(640, 480));

    // Slot arguments count from 1: slot "2" is index 1 for ComposePhoto and the file 2.bmp.
    run = xqtool({QStringLiteral("photo"), set, QStringLiteral("2"), out(QStringLiteral("photo.bmp")),
                  QStringLiteral("1024"), QStringLiteral("768")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_TRUE(ComposePhoto(1024, 768, set, 1, expected));
    EXPECT_EQ(QImage(out(QStringLiteral("photo.bmp"))).convertToFormat(QImage::Format_RGB32), expected.toImage());
}

// A set given up after its first shot: it opens, its sheet has the empty
// slot white, and that slot alone has no photo to give.
TEST_F(PrintTool, GivenUpSetOpensAndItsSheetLeavesTheEmptySlotWhite)
{
    // Removes the second shot, 2.bmp; the listing is still expected to say the set opens, since
    // psinfo.dat is intact.
    ASSERT_TRUE(QFile::remove(shotFile(set, 1)));
    ToolRun run = xqtool({QStringLiteral("sets"), sets.folder.path()});
    EXPECT_TRUE(run.out.contains(QStringLiteral("20240102000000 template 2 slots 2 opens"))) << run.out.toStdString();

    run = xqtool({QStringLiteral("sheet"), set, out(QStringLiteral("sheet.bmp"))});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage sheet(out(QStringLiteral("sheet.bmp")));
    TemplateSlots layout;
    ASSERT_TRUE(readTemplateSlots(2, layout));
    // canvasSlot maps a template rectangle onto the 1280-wide sheet, and each slot's centre pixel
    // must be its shot's colour or white.
    EXPECT_EQ(sheet.pixelColor(canvasSlot(layout.rows[0], 1280).center()), shotColor(0));
    EXPECT_EQ(sheet.pixelColor(canvasSlot(layout.rows[1], 1280).center()), QColor(Qt::white));

    run = xqtool({QStringLiteral("photo"), set, QStringLiteral("2"), out(QStringLiteral("photo.bmp")),
                  QStringLiteral("100"), QStringLiteral("100")});
    // The missing shot exits 1 with the file named, not as a usage error.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("2.bmp"))) << run.err.toStdString();
}

TEST_F(PrintTool, FailuresSayWhyAndWriteNothing)
{
    // A missing output path and a non-numeric slot are usage errors, exit 2.
    EXPECT_EQ(xqtool({QStringLiteral("sheet"), set}).exitCode, 2);
    EXPECT_EQ(xqtool({QStringLiteral("photo"), set, QStringLiteral("x"), out(QStringLiteral("p.bmp")),
                      QStringLiteral("10"), QStringLiteral("10")})
                  .exitCode,
              2);
    ToolRun run = xqtool({QStringLiteral("sheet"), photoSetPath(QStringLiteral("20240101000000")),
                          out(QStringLiteral("none.bmp"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("psinfo.dat"))) << run.err.toStdString();

    // Asking for slot 3 of a two-slot set exits 1.
    run = xqtool({QStringLiteral("photo"), set, QStringLiteral("3"), out(QStringLiteral("p.bmp")),
                  QStringLiteral("100"), QStringLiteral("100")});
    EXPECT_EQ(run.exitCode, 1);

    QFile damaged(shotFile(set, 1));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a picture");
    damaged.close();
    run = xqtool({QStringLiteral("sheet"), set, out(QStringLiteral("broken.bmp"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("2.bmp"))) << run.err.toStdString();
    // A shot that fails to decode ends the sheet command with no output file left.
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("broken.bmp"))));
}

// A pipe, the endless zero device and a 2 GB file where psinfo.dat or a shot
// belongs: the tool neither waits nor reads them whole, and says which file.
TEST_F(PrintTool, FilesThatAreNoPlainSmallFilesAreRefused)
{
    for (const char *victim : {"psinfo.dat", "1.bmp"})
        for (const HostileFile &kind : hostileFiles()) {
            SCOPED_TRACE(std::string(victim) + ", " + kind.name);
            const QString path = set + QString::fromLatin1(victim);
            const QString keep = path + QStringLiteral(".keep");
            // The real file is set aside as .keep and put back after each round, so every round
            // starts from the intact set.
            ASSERT_TRUE(QFile::rename(path, keep));
            ASSERT_TRUE(kind.make(path));

            const ToolRun run = xqtool({QStringLiteral("sheet"), set, out(QStringLiteral("sheet.bmp"))});
            EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QString::fromLatin1(victim))) << run.err.toStdString();
            EXPECT_FALSE(QFile::exists(out(QStringLiteral("sheet.bmp"))));
            const ToolRun list = xqtool({QStringLiteral("sets"), sets.folder.path()});
            EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
            // The listing still succeeds, and the set shows as opening only when the hostile file
            // replaced the shot, not psinfo.dat.
            EXPECT_EQ(list.out.contains(QStringLiteral("20240102000000 template 2 slots 2 opens")),
                      QString::fromLatin1(victim) != QStringLiteral("psinfo.dat"))
                << list.out.toStdString();

            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(QFile::rename(keep, path));
        }
}

// The operator's count of the sheets in the printer: set, shown, turned
// off; anything else is a usage error that changes nothing.
TEST_F(PrintTool, PaperSetsAndShowsTheSheetsLeft)
{
    // A printcount of 12 is preset, and every paper command must report it unchanged.
    writeSetting(QStringLiteral("printcount"), QStringLiteral("12"));
    const struct {
        QStringList args;
        int exitCode;
        const char *shown; // the paperleft line afterwards
    } cases[] = {
        {{QStringLiteral("paper"), QStringLiteral("40")}, 0, "40"},
        {{QStringLiteral("paper")}, 0, "40"},
        {{QStringLiteral("paper"), QStringLiteral("0")}, 0, "0"},
        {{QStringLiteral("paper"), QStringLiteral("-1")}, 2, "0"},
        {{QStringLiteral("paper"), QStringLiteral("many")}, 2, "0"},
        {{QStringLiteral("paper"), QStringLiteral("100001")}, 2, "0"},
        {{QStringLiteral("paper"), QStringLiteral("1"), QStringLiteral("2")}, 2, "0"},
        {{QStringLiteral("paper"), QStringLiteral("off")}, 0, "off"},
    };
    // Cases run in order on one setting: -1, a word, 100001 and two numbers are rejected with exit
    // 2 and keep the 0 written before them, and a bare paper shows the 40 just set.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const ToolRun run = xqtool(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        if (c.exitCode == 0)
            EXPECT_EQ(run.out, QStringLiteral("paperleft %1\npaperwarn 10\nprintcount 12\n").arg(QLatin1String(c.shown)));
        else
            EXPECT_TRUE(run.err.endsWith(QStringLiteral("usage: xqtool paper [SHEETS|off]\n"))) << run.err.toStdString();
        // The count is read back through paperLeft, which gives no value once it is off.
        const std::optional<int> left = paperLeft();
        EXPECT_EQ(left ? QString::number(*left) : QStringLiteral("off"), QLatin1String(c.shown));
    }
}

} // namespace
