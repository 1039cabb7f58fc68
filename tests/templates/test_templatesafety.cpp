/*
 * Tests how template storage behaves when the database is locked, corrupt or inconsistent. It
 * covers RunSqlTransaction's all-or-nothing writes and its Busy result, reading a five-column slot
 * table, and the limits ReadTemplateSlots puts on a stored slot count. It also checks how the
 * designer, manager and selection screens report and survive these failures. LockHolder acts as
 * another program by holding an exclusive transaction on the file. execute writes raw SQL past
 * RunSql to build layouts the normal helper cannot.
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
#include "templates/templatedb.h"

#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace xq;
using namespace xq::test;

namespace {

// A second program that holds the template database locked until release().
class LockHolder {
public:
    // Opens its own connection and begins an exclusive transaction, so other connections can
    // neither read nor write the file until release.
    explicit LockHolder(const QString &folder)
    {
        EXPECT_EQ(sqlite3_open((folder + QStringLiteral("/dttMB.dat")).toUtf8().constData(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~LockHolder() { release(); }
    // db_ is nulled after closing, so an explicit release followed by the destructor closes only
    // once.
    void release()
    {
        if (db_)
            sqlite3_close(db_); // rolls the open transaction back
        db_ = nullptr;
    }

private:
    sqlite3 *db_ = nullptr;
};

// Runs a script on a private connection, outside RunSql. A failing open or script fails the
// calling test.
void execute(const QString &folder, const char *script)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open((folder + QStringLiteral("/dttMB.dat")).toUtf8().constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, script, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
}

// Two templates, the second with two slots: the state every failed change below must leave
// untouched.
const QList<TemplateRows> kTwo{{1, {QRect(10, 10, 200, 150)}}, {2, {QRect(0, 0, 100, 75), QRect(320, 0, 100, 75)}}};

TEST(TemplateTransaction, StoresAllOrNothing)
{
    TempProgramFolder folder;
    writeTemplateDatabase(folder.path(), kTwo);
    QString status;
    // The third statement names a column that does not exist, so the first two must be undone with
    // it.
    const QStringList failing{"insert into mb (mb_id,ps_no) values (3,2);",
                              "insert into ps (mb_id,psleft,pstop,pswidth,psheight) values (3,0,0,100,75);",
                              "insert into ps (mb_id,no_such_column) values (3,0);"};
    EXPECT_EQ(RunSqlTransaction(failing, status), SqlFailure::Other);
    EXPECT_TRUE(status.startsWith(QStringLiteral("查询错误: "))) << status.toStdString();
    EXPECT_EQ(readTemplateDatabase(), kTwo);

    // Both deletes succeed together, leaving only template 1.
    EXPECT_EQ(RunSqlTransaction({"delete * from mb where mb_id = 2", "delete * from ps where mb_id = 2"}, status),
              SqlFailure::None);
    EXPECT_EQ(readTemplateDatabase(), kTwo.first(1));
}

TEST(TemplateTransaction, ALockedDatabaseIsBusyAndChangesNothing)
{
    TempProgramFolder folder;
    writeTemplateDatabase(folder.path(), kTwo);
    QString status;
    SqlFailure failure;
    // The holder is created after the file is written, so writing the fixture is not blocked.
    LockHolder holder(folder.path());
    EXPECT_EQ(RunSqlTransaction({"delete * from mb where mb_id = 2", "delete * from ps where mb_id = 2"}, status),
              SqlFailure::Busy);
    // This form of RunSql reports the kind of failure as well as the text.
    EXPECT_FALSE(RunSql("select mb_id from mb", status, failure));
    EXPECT_EQ(failure, SqlFailure::Busy);
    holder.release();
    // Once the lock is released, the data is intact and the same query succeeds with no failure.
    EXPECT_EQ(readTemplateDatabase(), kTwo);
    EXPECT_TRUE(RunSql("select mb_id from mb", status, failure));
    EXPECT_EQ(failure, SqlFailure::None);
}

// A database made with only the five documented slot columns (no insertion
// key): rects still come back in the order they were stored.
TEST(TemplateLayout, FiveColumnSlotTableReadsInStoredOrder)
{
    TempProgramFolder folder;
    // This ps table lacks the sixth column that the schema used elsewhere has. Template 4's rows
    // are not in position order and are interleaved with template 1's.
    execute(folder.path(), "create table mb (mb_id integer, ps_no integer);"
                           "create table ps (mb_id integer, psleft integer, pstop integer,"
                           "                 pswidth integer, psheight integer);"
                           "insert into mb values (4, 2); insert into mb values (1, 1);"
                           "insert into ps values (4, 300, 10, 200, 150);"
                           "insert into ps values (1, 0, 0, 640, 480);"
                           "insert into ps values (4, 5, 10, 200, 150);");
    QProcess tool;
    tool.start(builtAppFolder() + QStringLiteral("/xqtool"), {QStringLiteral("templates"), folder.path()});
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // Templates come out by id, 1 before 4, while template 4's slots keep their stored order:
    // 300,10 before 5,10.
    EXPECT_EQ(tool.readAllStandardOutput(), QByteArray("1 1 0,0,640,480\n4 2 300,10,200,150 5,10,200,150\n"));
}

// The slot count read from the file is believed only as far as there are
// slot rows and up to the maximum; beyond that the template is broken.
TEST(TemplateSlots, SlotCountIsBoundedByRowsAndTheMaximum)
{
    TempProgramFolder folder;
    writeTemplateDatabase(folder.path(), {});
    // Claimed counts against stored rows: template 1 claims two billion with one row, 2 claims
    // zero with one, 3 claims 101 with none, 4 claims 3 with none, 5 claims 5 with two, and 6
    // claims 1 with two.
    execute(folder.path(), "insert into mb values (1, 2000000000); insert into ps values (1, 0, 0, 100, 75, null);"
                           "insert into mb values (2, 0); insert into ps values (2, 0, 0, 100, 75, null);"
                           "insert into mb values (3, 101);"
                           "insert into mb values (4, 3);"
                           "insert into mb values (5, 5); insert into ps values (5, 1, 2, 3, 4, null);"
                           "insert into ps values (5, 5, 6, 7, 8, null);"
                           "insert into mb values (6, 1); insert into ps values (6, 1, 2, 3, 4, null);"
                           "insert into ps values (6, 5, 6, 7, 8, null);");
    // Expected results: a count of zero or beyond the maximum is broken, and so is a template with
    // no rows. Otherwise the slots are the first min(count, rows) rows. Template 5 gives both of
    // its rows, and template 6 gives only its first.
    const struct {
        int id;
        bool usable;
        QList<QRect> rects;
    } cases[] = {{1, false, {}},
                 {2, false, {}},
                 {3, false, {}},
                 {4, false, {}},
                 {5, true, {QRect(1, 2, 3, 4), QRect(5, 6, 7, 8)}},
                 {6, true, {QRect(1, 2, 3, 4)}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        QList<QRect> rects;
        QString error;
        SqlFailure failure;
        // On failure the error text must name the template's id.
        EXPECT_EQ(ReadTemplateSlots(c.id, rects, error, failure), c.usable) << error.toStdString();
        if (c.usable)
            EXPECT_EQ(rects, c.rects);
        else
            EXPECT_TRUE(error.contains(QStringLiteral("模板 %1 已损坏").arg(c.id))) << error.toStdString();
    }
}

using TemplateScreensUnderFailure = TemplateScreenFixture;

// Pressing store while another connection holds the lock must keep the designer open with both
// boxes in place and show the busy message once. A second press after release stores the template.
TEST_F(TemplateScreensUnderFailure, DesignerKeepsTheDesignUntilTheTemplateIsStored)
{
    writeTemplateDatabase(folder.path(), kTwo);
    QPointer<frmMBSet> screen = open<frmMBSet>(ScreenId::TemplateDesigner);
    click(screen->LQCommand1[0]); // a second box
    const QList<QRectF> design{screen->boxPlace(0), screen->boxPlace(1)};

    LockHolder holder(folder.path());
    click(screen->LQCommand1[2]);
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(screen->isVisible());
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages[0].contains(templateDbBusyMessage())) << seams.messages[0].toStdString();
    EXPECT_EQ((QList<QRectF>{screen->boxPlace(0), screen->boxPlace(1)}), design);

    holder.release();
    click(screen->LQCommand1[2]);
    EXPECT_TRUE(screen.isNull());
    const QList<TemplateRows> stored = readTemplateDatabase();
    ASSERT_EQ(stored.size(), 3);
    // The stored id is 3, one past the largest id in kTwo.
    EXPECT_EQ(stored.last().id, 3);
    EXPECT_EQ(stored.last().slotRows.size(), 2);
}

TEST_F(TemplateScreensUnderFailure, DesignerWithoutDatabaseSaysSoAndStays)
{
    // No database file exists here. The message names its path, and the store attempt does not
    // create the file.
    QPointer<frmMBSet> screen = open<frmMBSet>(ScreenId::TemplateDesigner);
    click(screen->LQCommand1[2]);
    ASSERT_FALSE(screen.isNull());
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages[0].contains(folder.file(QStringLiteral("dttMB.dat")))) << seams.messages[0].toStdString();
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("dttMB.dat"))));
    screen->close();
}

TEST_F(TemplateScreensUnderFailure, ManagerKeepsATemplateItCannotDelete)
{
    writeTemplateDatabase(folder.path(), kTwo);
    QPointer<frmMBMgr> screen = open<frmMBMgr>(ScreenId::TemplateManager);
    LockHolder holder(folder.path());
    // The scripted yes answers the delete question, so the delete is attempted and fails as busy.
    // The manager keeps showing template 1.
    seams.prompts->messageAnswers.push_back(Prompts::AnswerYes);
    click(screen->LQCommand1[2]);
    ASSERT_EQ(seams.messages.size(), 2); // the question, then why
    EXPECT_TRUE(seams.messages[1].contains(templateDbBusyMessage())) << seams.messages[1].toStdString();
    EXPECT_EQ(screen->templates->ShownTemplateId, 1);
    holder.release();
    EXPECT_EQ(readTemplateDatabase(), kTwo);
    screen->close();
}

TEST_F(TemplateScreensUnderFailure, ABusyDatabaseIsNotAnEmptyOne)
{
    writeTemplateDatabase(folder.path(), kTwo);
    // The lock is taken before the screen opens, so loading fails as busy. The screen reports busy
    // rather than the no-template warning, and disables OK.
    LockHolder holder(folder.path());
    QPointer<frmMBSel> screen = open<frmMBSel>(ScreenId::TemplateSelect);
    EXPECT_EQ(seams.messages, QStringList{templateDbBusyMessage()});
    EXPECT_FALSE(screen->cmdOK->isEnabled());
    screen->close();
}

TEST_F(TemplateScreensUnderFailure, ABrokenTemplateIsReportedAndCannotBeChosen)
{
    writeTemplateDatabase(folder.path(), {});
    // One template with an impossible slot count: it is still listed as one image, but OK with it
    // shown leaves the screen open and CurTemplateId unchanged.
    execute(folder.path(), "insert into mb values (1, 2000000000); insert into ps values (1, 0, 0, 100, 75, null);");
    QPointer<frmMBSel> screen = open<frmMBSel>(ScreenId::TemplateSelect);
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages[0].contains(QStringLiteral("模板 1 已损坏"))) << seams.messages[0].toStdString();
    EXPECT_EQ(screen->templates->imgXK.size(), 1);
    appState().CurTemplateId = 0;
    click(screen->cmdOK);
    EXPECT_FALSE(screen.isNull());
    EXPECT_EQ(appState().CurTemplateId, 0);
    screen->close();
}

} // namespace
