#include "templatedb.h"

#include "platform/paths.h"

#include <QRegularExpression>
#include <QUrl>
#include <sqlite3.h>

namespace xq {
namespace {

const QString kCommandWords = QStringLiteral("INSERT,DELETE,UPDATE,EXECUTE");

// A reader that finds the file locked by a writer waits this long before it
// reports the failure.
constexpr int kBusyWaitMs = 500;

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
};

Failure failureOf(sqlite3 *db)
{
    return {QString::fromUtf8(sqlite3_errmsg(db))};
}

Connection openConnection()
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(TemplateDbConnectionString().toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK)
        throw raw ? failureOf(raw) : Failure{QString::fromUtf8(sqlite3_errstr(rc))};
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
    const int rc = sqlite3_prepare_v2(db, tail, -1, &second, nullptr);
    Statement rest(second);
    if (rc != SQLITE_OK || rest)
        throw Failure{QStringLiteral("only one statement may be run at a time")};
    return statement;
}

QVariant columnValue(sqlite3_stmt *statement, int column)
{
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
    return text.replace(deleteStar, QStringLiteral("\\1 \\2"));
}

// Templates and their slots come back in a fixed order although the reads ask
// for none: templates by id (new ids only ever grow) and the slots of one
// template in the order they were inserted, kept by the ps_seq key.
QString inStoredOrder(const QString &sql)
{
    static const QRegularExpression plainRead(
        QStringLiteral(R"(^select\s.+\sfrom\s+(mb|ps)(\s+where\s.*)?$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression orderBy(QStringLiteral(R"(\border\s+by\b)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString text = sql;
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    const QRegularExpressionMatch match = plainRead.match(text);
    if (!match.hasMatch() || text.contains(orderBy))
        return sql;
    const bool slotTable = match.captured(1).compare(QLatin1String("ps"), Qt::CaseInsensitive) == 0;
    return text + (slotTable ? QStringLiteral(" order by ps_seq") : QStringLiteral(" order by mb_id"));
}

} // namespace

QVariant RecordSet::field(int column) const
{
    if (eof() || column < 0 || column >= rows_[row_].size())
        return {};
    return rows_[row_][column];
}

QString TemplateDbConnectionString()
{
    const QByteArray path = QUrl::toPercentEncoding(programFile(QStringLiteral("dttMB.dat")), "/");
    return QStringLiteral("file:") + QString::fromLatin1(path) + QStringLiteral("?mode=rw");
}

RecordSetPtr RunSql(const QString &sql, QString &status)
{
    const QString word = sql.section(QLatin1Char(' '), 0, 0);
    try {
        Connection db = openConnection();
        if (word.isEmpty() || kCommandWords.contains(word.toUpper())) {
            runStatement(db.get(), withoutDeleteStar(sql));
            status = word + QStringLiteral(" query successful");
            return nullptr;
        }
        auto records = std::make_shared<RecordSet>(runStatement(db.get(), inStoredOrder(sql.trimmed())));
        status = QStringLiteral("查询到") + QString::number(records->recordCount()) + QStringLiteral(" 条记录 ");
        return records;
    } catch (const Failure &failure) {
        status = QStringLiteral("查询错误: ") + failure.description;
    } catch (const std::exception &error) {
        status = QStringLiteral("查询错误: ") + QString::fromLocal8Bit(error.what());
    }
    return nullptr;
}

} // namespace xq
