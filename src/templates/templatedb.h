#pragma once
#include <QList>
#include <QString>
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

} // namespace xq
