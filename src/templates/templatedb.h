#pragma once
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace xq {

// The rows a query returned, copied out of the database when the query ran.
// It stays valid after the call that made it and after the database changes,
// so a screen can keep it as long as it likes. Positioned on its first row.
class RecordSet {
public:
    explicit RecordSet(QList<QVariantList> rows) : rows_(std::move(rows)) {}

    int recordCount() const { return int(rows_.size()); }
    void moveFirst() { row_ = 0; }
    void moveNext() { if (row_ < rows_.size()) ++row_; }
    // True once moveNext has gone past the last row (and always when empty).
    bool eof() const { return row_ >= rows_.size(); }
    // Column `column` (from 0) of the current row; null past the end.
    QVariant field(int column) const;

private:
    QList<QVariantList> rows_;
    qsizetype row_ = 0;
};

using RecordSetPtr = std::shared_ptr<RecordSet>;

// Where the template database lies: an SQLite URI of dttMB.dat in the program
// folder, opened for reading and writing but never created.
QString TemplateDbConnectionString();

// Runs one statement on a fresh connection to the template database.
// A statement whose first word (the text before the first space, upper-cased)
// occurs in "INSERT,DELETE,UPDATE,EXECUTE" is a command: it returns null and
// `status` = that word as written + " query successful". Anything else is a
// query: it returns the rows and `status` = "查询到<count> 条记录 ".
// Never throws: every failure returns null with `status` = "查询错误: " + the
// database's description.
RecordSetPtr RunSql(const QString &sql, QString &status);

// Why a database call failed. Busy: another program held the file locked for
// longer than the short wait, so trying again later may work.
enum class SqlFailure { None, Busy, Other };

// RunSql that also says why it failed, for screens that tell the user.
RecordSetPtr RunSql(const QString &sql, QString &status, SqlFailure &failure);

// Runs the commands (INSERT, DELETE, UPDATE, also as "delete * from") as one
// transaction on one connection: all of them take effect or none does, so a
// template is never left with part of its slot rows. Returns SqlFailure::None
// with `status` = "<n> statements committed", or the failure with `status` =
// "查询错误: " + the database's description and the database unchanged.
SqlFailure RunSqlTransaction(const QStringList &statements, QString &status);

// The most photo slots a template may have. The designer stops there, and a
// stored template claiming more is reported as broken instead of being
// given a widget per claimed slot.
inline constexpr int MaxTemplateSlots = 100;

// The slot rectangles of template `id` (canvas pixels, slot order), read with
// the statements every template screen uses: "select ps_no ..." and
// "select * from ps ...". The slot count is ps_no, trusted only up to the
// slot rows that exist. False with `error` (a sentence for the user) and
// `failure` when the database cannot be read or the template is broken
// (ps_no below 1 or above MaxTemplateSlots, or no slot row).
bool ReadTemplateSlots(int id, QList<QRect> &rects, QString &error, SqlFailure &failure);

// What the screens tell the user when the database is busy, or cannot be
// used for another reason (`status` as RunSql gave it).
QString templateDbBusyMessage();
QString templateDbErrorMessage(const QString &status);

} // namespace xq
