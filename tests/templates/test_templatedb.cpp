/*
 * Tests RunSql against a real dttMB.dat. It covers how RunSql sorts statements into queries and
 * commands and the status text each gives, that its record sets are detached snapshots, id
 * numbering, slot order, odd folder names, and failures on missing, corrupt and locked files. It
 * also checks the shipped database and the xqtool listing. Most tests write a fresh database into
 * a temporary program folder before calling RunSql.
 */
#include "templatefixture.h"
#include "testsupport.h"

#include "templates/templatedb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace xq;
using namespace xq::test;

namespace {

class TemplateDb : public ::testing::Test {
protected:
    // Every TemplateDb test starts from one template, id 1, with a single 200 by 150 slot.
    void SetUp() override { writeTemplateDatabase(folder.path(), {{1, {QRect(10, 10, 200, 150)}}}); }

    RecordSetPtr run(const QString &sql)
    {
        // status keeps the text of the last call only, so tests check it right after the statement
        // they care about.
        return RunSql(sql, status);
    }

    TempProgramFolder folder;
    QString status;
};

// One case: a test name, the statement, whether a record set should come back, and the exact
// status text expected.
struct Classification {
    const char *name;
    const char *sql;
    bool givesRecords;
    const char *status;
};

class RunSqlClassification : public TemplateDb, public ::testing::WithParamInterface<Classification> {};

// The cases show the rule. A leading select returns records and puts the count in the status.
// Other statements report their first word as written, case kept, before " query successful".
// Surrounding spaces make the first word empty, so the status becomes " query successful" and no
// records come back.
TEST_P(RunSqlClassification, SortsCommandsFromQueriesByTheirFirstWord)
{
    const Classification c = GetParam();
    const RecordSetPtr records = run(QString::fromUtf8(c.sql));
    EXPECT_EQ(records != nullptr, c.givesRecords);
    EXPECT_EQ(status, QString::fromUtf8(c.status));
}

INSTANTIATE_TEST_SUITE_P(
    Statements, RunSqlClassification,
    ::testing::Values(
        Classification{"Select", "select mb_id from mb", true, "查询到1 条记录 "},
        Classification{"LeadingSpace", "  select mb_id from mb  ", false, " query successful"},
        Classification{"EmptySelect", "select mb_id from mb where mb_id = 5", true, "查询到0 条记录 "},
        Classification{"DeleteStar", "delete * from mb where mb_id = 7", false, "delete query successful"},
        Classification{"Insert", "Insert into mb (mb_id,ps_no) values (2,1);", false, "Insert query successful"},
        Classification{"Update", "UPDATE mb set ps_no = 1 where mb_id = 1", false, "UPDATE query successful"},
        // "SERT" is part of "INSERT", so the word counts as a command and
        // fails as one.
        Classification{"PartOfCommandWord", "sert into mb values (3,1)", false, "查询错误: near \"sert\": syntax error"},
        Classification{"MissingTable", "select * from nosuch", false, "查询错误: no such table: nosuch"},
        // One statement per call: a second one is refused, not run.
        Classification{"TwoStatements", "select mb_id from mb; delete from mb", false,
                       "查询错误: only one statement may be run at a time"}),
    [](const auto &info) { return std::string(info.param.name); });

// RunSql accepts the "delete * from" form, which plain sqlite syntax does not. Only the status of
// the second delete is checked.
TEST_F(TemplateDb, DeleteStarRemovesTheTemplateAndItsSlots)
{
    run(QStringLiteral("delete * from mb where mb_id = 1"));
    run(QStringLiteral("delete * from ps where mb_id = 1"));
    EXPECT_EQ(status, QStringLiteral("delete query successful"));
    EXPECT_EQ(run(QStringLiteral("select mb_id from mb"))->recordCount(), 0);
    EXPECT_EQ(run(QStringLiteral("select * from ps where mb_id = 1"))->recordCount(), 0);
}

// Two ids are fetched before row 1 is deleted and the file removed. The set still holds both rows,
// gives an invalid field once past the end, and rewinds with moveFirst.
TEST_F(TemplateDb, RecordSetIsASnapshotThatOutlivesItsCallAndTheFile)
{
    run(QStringLiteral("insert into mb (mb_id,ps_no) values (2,1);"));
    RecordSetPtr ids = run(QStringLiteral("select mb_id from mb"));
    ASSERT_TRUE(ids);
    run(QStringLiteral("delete * from mb where mb_id = 1"));
    ASSERT_TRUE(QFile::remove(folder.file(QStringLiteral("dttMB.dat"))));

    ASSERT_EQ(ids->recordCount(), 2);
    EXPECT_EQ(ids->field(0).toInt(), 1);
    ids->moveNext();
    EXPECT_EQ(ids->field(0).toInt(), 2);
    ids->moveNext();
    EXPECT_TRUE(ids->eof());
    EXPECT_FALSE(ids->field(0).isValid());
    ids->moveFirst();
    EXPECT_EQ(ids->field(0).toInt(), 1);
}

// The designer's rule for a new id: one more than the largest remaining id.
TEST_F(TemplateDb, NewIdContinuesFromTheLargestRemainingId)
{
    // Descending order puts the largest id first, so field(0) + 1 is the next id. An empty table
    // gives 1.
    const auto nextId = [this] {
        const RecordSetPtr ids = run(QStringLiteral("select mb_id from mb order by mb_id desc"));
        return ids->recordCount() > 0 ? ids->field(0).toInt() + 1 : 1;
    };
    // Trace: emptied gives 1. After inserting 1, 2, 3 and deleting 3, the largest is 2, giving 3.
    // After reinserting 3 and deleting 2, ids 1 and 3 give 4, so gaps below the largest are
    // ignored.
    run(QStringLiteral("delete * from mb where mb_id = 1"));
    EXPECT_EQ(nextId(), 1);
    for (int id : {1, 2, 3})
        run(QStringLiteral("insert into mb (mb_id,ps_no) values (%1,1);").arg(id));
    run(QStringLiteral("delete * from mb where mb_id = 3"));
    EXPECT_EQ(nextId(), 3);
    run(QStringLiteral("insert into mb (mb_id,ps_no) values (3,1);"));
    run(QStringLiteral("delete * from mb where mb_id = 2"));
    EXPECT_EQ(nextId(), 4);
}

// Slot k of a template is the k-th slot row inserted for it, however the
// rows of different templates interleave and whatever their rectangles.
TEST_F(TemplateDb, SlotsComeBackInInsertionOrder)
{
    // The rectangles are not in order of any coordinate, and one has a negative left, so any sort
    // by position would reorder them.
    const QList<QRect> slotRows{QRect(400, 300, 200, 150), QRect(0, 0, 100, 75), QRect(200, 10, 120, 90),
                             QRect(-20, 5, 300, 225)};
    const auto insert = [this](int id, const QRect &r) {
        run(QStringLiteral("insert into ps (mb_id,psleft,pstop,pswidth,psheight) values (%1,%2,%3,%4,%5);")
                .arg(id).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
    };
    run(QStringLiteral("insert into mb (mb_id,ps_no) values (9,4);"));
    for (const QRect &r : slotRows) {
        insert(9, r);
        // A row for template 1 after each of template 9's rows interleaves the two templates in
        // storage.
        insert(1, QRect(1, 1, 100, 75));
    }
    // Rebuilding the file must not reorder them either.
    run(QStringLiteral("delete * from ps where mb_id = 1"));
    // vacuum rewrites the whole file, yet template 9's slots must still come back in insertion
    // order.
    sqlite3 *db = nullptr;
    sqlite3_open(folder.file(QStringLiteral("dttMB.dat")).toUtf8().constData(), &db);
    EXPECT_EQ(sqlite3_exec(db, "vacuum", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    const QList<TemplateRows> all = readTemplateDatabase();
    ASSERT_EQ(all.size(), 2);
    // all[1] is template 9 because template 1 keeps its mb row, with no slots, after its ps rows
    // are deleted.
    EXPECT_EQ(all[1], (TemplateRows{9, slotRows}));
}

// The program folder may be anywhere: its name reaches the database intact.
TEST(TemplateDbPath, FolderNamesWithSpecialCharactersWork)
{
    TempProgramFolder base;
    // The folder name mixes non-ASCII text, a space, a hash, a percent escape and a query-like
    // suffix, all characters with meaning in a URI.
    const QString odd = base.file(QStringLiteral("星趣 #1 %20?x=y"));
    ASSERT_TRUE(QDir().mkpath(odd));
    writeTemplateDatabase(odd, {{3, {QRect(1, 2, 100, 75)}}});
    // XQPAI_HOME points RunSql at the odd folder. The last check shows no database was created in
    // the base folder instead.
    qputenv("XQPAI_HOME", odd.toUtf8());
    EXPECT_EQ(readTemplateDatabase(), (QList<TemplateRows>{{3, {QRect(1, 2, 100, 75)}}}));
    EXPECT_FALSE(QFile::exists(base.file(QStringLiteral("dttMB.dat"))));
}

class TemplateDbFailure : public ::testing::Test {
protected:
    TempProgramFolder folder;
    QString status;
};

// Neither a query nor an insert creates the missing file.
TEST_F(TemplateDbFailure, MissingFileIsReportedAndNeverCreated)
{
    EXPECT_FALSE(RunSql(QStringLiteral("select mb_id from mb"), status));
    EXPECT_EQ(status, QStringLiteral("查询错误: unable to open database file"));
    EXPECT_FALSE(RunSql(QStringLiteral("insert into mb (mb_id,ps_no) values (1,1);"), status));
    EXPECT_TRUE(status.startsWith(QStringLiteral("查询错误: ")));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("dttMB.dat"))));
}

TEST_F(TemplateDbFailure, CorruptFileIsReported)
{
    QFile file(folder.file(QStringLiteral("dttMB.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' carry no sqlite header, so the first query fails with the not-a-database
    // error.
    file.write(QByteArray(4096, 'x'));
    file.close();
    EXPECT_FALSE(RunSql(QStringLiteral("select mb_id from mb"), status));
    EXPECT_EQ(status, QStringLiteral("查询错误: file is not a database"));
}

TEST_F(TemplateDbFailure, LockedFileIsReported)
{
    writeTemplateDatabase(folder.path(), {{1, {QRect(10, 10, 200, 150)}}});
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(folder.file(QStringLiteral("dttMB.dat")).toUtf8().constData(), &holder), SQLITE_OK);
    // A second connection holds an exclusive transaction until the rollback below. Both a query
    // and a command must fail as locked while it does.
    ASSERT_EQ(sqlite3_exec(holder, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_FALSE(RunSql(QStringLiteral("select mb_id from mb"), status));
    EXPECT_EQ(status, QStringLiteral("查询错误: database is locked"));
    EXPECT_FALSE(RunSql(QStringLiteral("delete * from mb where mb_id = 1"), status));
    EXPECT_EQ(status, QStringLiteral("查询错误: database is locked"));

    sqlite3_exec(holder, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // After the rollback the template is still there, so the refused delete changed nothing.
    EXPECT_EQ(readTemplateDatabase().size(), 1);
}

// The database the build lays into the program folder.
TEST(ShippedTemplates, AreWholeFourToThreeAndInsideTheCanvas)
{
    TempProgramFolder folder;
    // The shipped dttMB.dat is copied from the built program folder into a temporary one before
    // reading.
    ASSERT_TRUE(QFile::copy(builtAppFolder() + QStringLiteral("/dttMB.dat"), folder.file(QStringLiteral("dttMB.dat"))));
    const QList<TemplateRows> shipped = readTemplateDatabase();
    ASSERT_GE(shipped.size(), 8);
    QList<int> slotCounts;
    for (const TemplateRows &t : shipped) {
        SCOPED_TRACE(::testing::PrintToString(t));
        slotCounts.append(int(t.slotRows.size()));
        QString status;
        const RecordSetPtr count = RunSql(QStringLiteral("select ps_no from mb where mb_id = %1").arg(t.id), status);
        // The ps_no stored for each template must equal its number of slot rows.
        EXPECT_EQ(count->field(0).toInt(), t.slotRows.size());
        for (const QRect &r : t.slotRows) {
            EXPECT_TRUE(QRect(0, 0, 640, 480).contains(r));
            // Integer division: a width of 200 needs a height of 150, and a width of 201 (201 * 3
            // / 4 = 150.75) also needs 150.
            EXPECT_EQ(r.height(), r.width() * 3 / 4);
        }
    }
    // At least one shipped template must exist for each of 1, 2, 3, 4, 6 and 8 slots.
    for (int n : {1, 2, 3, 4, 6, 8})
        EXPECT_TRUE(slotCounts.contains(n)) << n << " slotRows";
}

TEST(XqtoolTemplates, ListsIdSlotCountAndRectangles)
{
    TempProgramFolder folder;
    writeTemplateDatabase(folder.path(), {{4, {QRect(10, 20, 200, 150), QRect(-5, 300, 120, 90)}},
                                          {7, {QRect(0, 0, 640, 480)}}});
    QProcess tool;
    // "xqtool templates <folder>" prints one line per template: the id, the slot count, then
    // left,top,width,height for each slot.
    tool.start(builtAppFolder() + QStringLiteral("/xqtool"), {QStringLiteral("templates"), folder.path()});
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_EQ(tool.readAllStandardOutput(), QByteArray("4 2 10,20,200,150 -5,300,120,90\n7 1 0,0,640,480\n"));

    // With the file gone, the tool exits with 1 and reports the sqlite open error on stderr.
    QFile::remove(folder.file(QStringLiteral("dttMB.dat")));
    tool.start(builtAppFolder() + QStringLiteral("/xqtool"), {QStringLiteral("templates"), folder.path()});
    ASSERT_TRUE(tool.waitForFinished());
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardError().contains("unable to open database file"));
}

} // namespace
