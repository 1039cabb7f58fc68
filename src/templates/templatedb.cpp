/*
 * Runs the template database's SQL on SQLite: each call opens its own read-write connection to the
 * template file, prepares exactly one statement per text and collects every result row. RunSql
 * treats a text whose first word is a command word, or is empty, as a command returning no rows,
 * and anything else as a read, rewritten to come back in stored order. RunSqlTransaction runs a
 * list of statements on one connection between begin and commit. ReadTemplateSlots uses RunSql to
 * read and check one template's slot count and rects. Inside, errors are thrown as Failure;
 * outside they become a status text and a SqlFailure.
 */
#include "templatedb.h"

#include "platform/paths.h"
#include "platform/regularfile.h"

#include <QRegularExpression>
#include <QUrl>
#include <sqlite3.h>

namespace xq {
namespace {

// Tested with contains on this comma list, after upper-casing the text's first space-separated
// word.
const QString kCommandWords = QStringLiteral("INSERT,DELETE,UPDATE,EXECUTE");

// A reader that finds the file locked by a writer waits this long before it
// reports the failure.
constexpr int kBusyWaitMs = 500;

// Closing in the deleter means every thrown Failure still closes the connection, which also rolls
// back an open transaction.
struct ConnectionCloser {
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct Failure {
    QString description;
    SqlFailure kind = SqlFailure::Other;
};

Failure failureOf(sqlite3 *db)
{
    // Both codes signal a lock conflict; they are reported as Busy so callers can show a try-later
    // message instead of a database error.
    const int code = sqlite3_errcode(db);
    const bool busy = code == SQLITE_BUSY || code == SQLITE_LOCKED;
    return {QString::fromUtf8(sqlite3_errmsg(db)), busy ? SqlFailure::Busy : SqlFailure::Other};
}

Connection openConnection()
{
    // The database engine would wait for ever on a pipe in its place.
    if (!isRegularFileOrAbsent(programFile(QStringLiteral("dttMB.dat"))))
        throw Failure{QStringLiteral("the template database is not a regular file")};
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(TemplateDbConnectionString().toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    // Owned at once: a failed open can still return a handle, which must be closed too and is also
    // where the error message comes from.
    Connection db(raw);
    if (rc != SQLITE_OK)
        throw raw ? failureOf(raw) : Failure{QString::fromUtf8(sqlite3_errstr(rc))};
    // Each call opens a new connection, so the timeout is set again every time.
    sqlite3_busy_timeout(raw, kBusyWaitMs);
    return db;
}

// Prepares exactly one statement: a text that carries a second one is refused
// rather than half run.
Statement prepareOne(sqlite3 *db, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail) != SQLITE_OK)
        throw failureOf(db);
    Statement statement(raw);
    if (!statement)
        throw Failure{QStringLiteral("empty statement")};
    sqlite3_stmt *second = nullptr;
    // The tail is prepared too: whitespace or comments yield no statement, so "select 1;" passes
    // while "select 1; select 2" is refused before anything runs.
    const int rc = sqlite3_prepare_v2(db, tail, -1, &second, nullptr);
    Statement rest(second);
    if (rc != SQLITE_OK || rest)
        throw Failure{QStringLiteral("only one statement may be run at a time")};
    return statement;
}

QVariant columnValue(sqlite3_stmt *statement, int column)
{
    // NULL and unknown types give an invalid QVariant, which converts to 0 or an empty string.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    default:
        return {};
    }
}

QList<QVariantList> runStatement(sqlite3 *db, const QString &sql)
{
    Statement statement = prepareOne(db, sql);
    const int columns = sqlite3_column_count(statement.get());
    QList<QVariantList> rows;
    for (;;) {
        const int rc = sqlite3_step(statement.get());
        // All rows are collected before returning; a command returns an empty list.
        if (rc == SQLITE_DONE)
            return rows;
        if (rc != SQLITE_ROW)
            throw failureOf(db);
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(columnValue(statement.get(), c));
        rows.append(std::move(row));
    }
}

// The statements are written for a database that accepts "delete * from";
// SQLite wants "delete from".
QString withoutDeleteStar(const QString &sql)
{
    static const QRegularExpression deleteStar(QStringLiteral(R"(^(\s*delete)\s+\*\s+(from\b))"),
                                               QRegularExpression::CaseInsensitiveOption);
    QString text = sql;
    // Only a leading "delete *" changes: "DELETE * FROM ps where mb_id = 3" becomes "DELETE FROM
    // ps where mb_id = 3", keeping the case of both words.
    return text.replace(deleteStar, QStringLiteral("\\1 \\2"));
}

// Templates and their rects come back in a fixed order although the reads ask
// for none: templates by id (new ids only ever grow) and the rects of one
// template in the order they were inserted.
QString inStoredOrder(const QString &sql)
{
    static const QRegularExpression plainRead(
        QStringLiteral(R"(^select\s.+\sfrom\s+(mb|ps)(\s+where\s.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression orderBy(QStringLiteral(R"(\border\s+by\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString text = sql;
    // Trailing semicolons are stripped so the order clause can be appended; a rewritten text comes
    // back without them.
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    const QRegularExpressionMatch match = plainRead.match(text);
    // Only a read of all rows, or of rows filtered by a where, from mb or ps gets an order;
    // "select * from ps where mb_id = 3" gains " order by rowid", while anything else, or a text
    // that already orders, passes unchanged.
    if (!match.hasMatch() || text.contains(orderBy))
        return sql;
    const bool slotTable = match.captured(1).compare(QLatin1String("ps"), Qt::CaseInsensitive) == 0;
    // rowid is the insertion order key in our layout (ps_seq is its alias)
    // and exists as well in a table of the five plain columns.
    return text + (slotTable ? QStringLiteral(" order by rowid") : QStringLiteral(" order by mb_id"));
}

} // namespace

QVariant RecordSet::field(int column) const
{
    // Past the last row or with a bad column the field is an invalid QVariant, so toInt gives 0
    // and toLongLong sets ok to false.
    if (eof() || column < 0 || column >= rows_[row_].size())
        return {};
    return rows_[row_][column];
}

QString TemplateDbConnectionString()
{
    // Percent-encoding keeps the slashes and escapes characters such as "?" or "#" that would
    // otherwise end the path inside the URI.
    const QByteArray path = QUrl::toPercentEncoding(programFile(QStringLiteral("dttMB.dat")), "/");
    // mode=rw opens only an existing file; a missing database is reported as an open failure, not
    // created empty.
    return QStringLiteral("file:") + QString::fromLatin1(path) + QStringLiteral("?mode=rw");
}

RecordSetPtr RunSql(const QString &sql, QString &status)
{
    SqlFailure failure;
    return RunSql(sql, status, failure);
}

RecordSetPtr RunSql(const QString &sql, QString &status, SqlFailure &failure)
{
    // A text starting with a space has an empty first word and is run as a command.
    const QString word = sql.section(QLatin1Char(' '), 0, 0);
    // Starts as Other so an exception that is not a Failure still reports a failure.
    failure = SqlFailure::Other;
    try {
        Connection db = openConnection();
        if (word.isEmpty() || kCommandWords.contains(word.toUpper())) {
            runStatement(db.get(), withoutDeleteStar(sql));
            status = word + QStringLiteral(" query successful");
            failure = SqlFailure::None;
            // Commands return no record set even on success; callers tell success by failure or
            // status, not by the null pointer.
            return nullptr;
        }
        // Reads are trimmed before inStoredOrder, whose pattern is anchored at both ends.
        auto records = std::make_shared<RecordSet>(runStatement(db.get(), inStoredOrder(sql.trimmed())));
        status = QStringLiteral("查询到") + QString::number(records->recordCount()) + QStringLiteral(" 条记录 ");
        failure = SqlFailure::None;
        return records;
    } catch (const Failure &caught) {
        status = QStringLiteral("查询错误: ") + caught.description;
        failure = caught.kind;
    } catch (const std::exception &error) {
        status = QStringLiteral("查询错误: ") + QString::fromLocal8Bit(error.what());
    }
    return nullptr;
}

SqlFailure RunSqlTransaction(const QStringList &statements, QString &status)
{
    try {
        Connection db = openConnection();
        // Immediate: the write lock is taken (or waited for) before the first
        // change, so a busy database fails here with nothing done.
        runStatement(db.get(), QStringLiteral("begin immediate"));
        for (const QString &sql : statements)
            runStatement(db.get(), withoutDeleteStar(sql));
        runStatement(db.get(), QStringLiteral("commit"));
        status = QString::number(statements.size()) + QStringLiteral(" statements committed");
        return SqlFailure::None;
    } catch (const Failure &caught) {
        // Closing the connection rolls back whatever the transaction did.
        status = QStringLiteral("查询错误: ") + caught.description;
        return caught.kind;
    } catch (const std::exception &error) {
        status = QStringLiteral("查询错误: ") + QString::fromLocal8Bit(error.what());
        return SqlFailure::Other;
    }
}

bool ReadTemplateSlots(int id, QList<QRect> &rects, QString &error, SqlFailure &failure)
{
    QString status;
    const QString idText = QString::number(id);
    // The slot count comes from the template row, the rects from the ps rows; the second read runs
    // only if the first succeeded.
    const RecordSetPtr count = RunSql(QStringLiteral("select ps_no from mb where mb_id = ") + idText, status, failure);
    const RecordSetPtr rows = count ? RunSql(QStringLiteral("select * from ps where mb_id = ") + idText, status, failure)
                                    : nullptr;
    if (!rows) {
        error = failure == SqlFailure::Busy ? templateDbBusyMessage() : templateDbErrorMessage(status);
        return false;
    }
    bool ok = false;
    // A missing template row leaves no field 0, so ok is false and the template is reported as
    // broken rather than as a database error.
    const qint64 claimed = count->field(0).toLongLong(&ok);
    // Set to Other before the checks so a broken template reports Other, not the None left by the
    // successful reads.
    failure = SqlFailure::Other;
    if (!ok || claimed < 1 || claimed > MaxTemplateSlots || rows->recordCount() == 0) {
        error = QStringLiteral("模板 %1 已损坏（%2 个照片位置）").arg(idText, count->field(0).toString());
        return false;
    }
    rects.clear();
    // At most claimed rects are taken; fewer ps rows than claimed yield just those. Columns 1 to 4
    // are read as left, top, width and height, the order finish writes them in after mb_id.
    for (rows->moveFirst(); !rows->eof() && rects.size() < claimed; rows->moveNext())
        rects.append(QRect(rows->field(1).toInt(), rows->field(2).toInt(), rows->field(3).toInt(),
                           rows->field(4).toInt()));
    failure = SqlFailure::None;
    return true;
}

QString templateDbBusyMessage()
{
    return QStringLiteral("模板数据库正被其他程序使用，请稍后再试。");
}

QString templateDbErrorMessage(const QString &status)
{
    return QStringLiteral("无法使用模板数据库 %1\r\n%2").arg(programFile(QStringLiteral("dttMB.dat")), status);
}

} // namespace xq
