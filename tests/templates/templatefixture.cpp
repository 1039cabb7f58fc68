/*
 * Builds a template database file directly with sqlite and reads it back through the program's own
 * RunSql. writeTemplateDatabase runs the schema script and all inserts in one exec.
 * readTemplateDatabase lists the ids, then queries each one's slot rows, so the TemplateRows it
 * returns compare equal to what was written.
 */
#include "templatefixture.h"

#include "templates/templatedb.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace xq::test {

void writeTemplateDatabase(const QString &folder, const QList<TemplateRows> &templates)
{
    QFile schemaFile(QStringLiteral(XQ_TEMPLATE_SCHEMA));
    // These ASSERTs return only from this void helper. The caller's test is marked failed but
    // keeps running.
    ASSERT_TRUE(schemaFile.open(QIODevice::ReadOnly));
    QByteArray script = schemaFile.readAll();
    for (const TemplateRows &t : templates) {
        // The second mb column gets the number of slot rows, so a template with two rectangles
        // inserts (id, 2).
        script += QStringLiteral("insert into mb values (%1, %2);").arg(t.id).arg(t.slotRows.size()).toUtf8();
        for (const QRect &r : t.slotRows)
            script += QStringLiteral("insert into ps (mb_id,psleft,pstop,pswidth,psheight) values (%1,%2,%3,%4,%5);")
                          .arg(t.id).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toUtf8();
    }
    sqlite3 *db = nullptr;
    const QByteArray path = (folder + QStringLiteral("/dttMB.dat")).toUtf8();
    ASSERT_EQ(sqlite3_open(path.constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
}

void PrintTo(const TemplateRows &rows, std::ostream *out)
{
    *out << "template " << rows.id << ':';
    for (const QRect &r : rows.slotRows)
        *out << ' ' << r.x() << ',' << r.y() << ',' << r.width() << ',' << r.height();
}

QList<TemplateRows> readTemplateDatabase()
{
    QList<TemplateRows> result;
    QString status;
    const RecordSetPtr ids = RunSql(QStringLiteral("select mb_id from mb"), status);
    if (!ids)
        return result;
    for (ids->moveFirst(); !ids->eof(); ids->moveNext()) {
        TemplateRows t{ids->field(0).toInt(), {}};
        // Columns 1 to 4 of ps are read as left, top, width and height, so the column order of the
        // schema matters here.
        const RecordSetPtr slotRows = RunSql(QStringLiteral("select * from ps where mb_id = %1").arg(t.id), status);
        for (slotRows->moveFirst(); !slotRows->eof(); slotRows->moveNext())
            t.slotRows.append(QRect(slotRows->field(1).toInt(), slotRows->field(2).toInt(), slotRows->field(3).toInt(),
                                 slotRows->field(4).toInt()));
        result.append(t);
    }
    return result;
}

} // namespace xq::test
