#pragma once
#include <QList>
#include <QRect>
#include <QString>
#include <ostream>

namespace xq::test {

struct TemplateRows {
    int id;
    QList<QRect> slotRows;
    bool operator==(const TemplateRows &) const = default;
};
void PrintTo(const TemplateRows &rows, std::ostream *out);

// Writes dttMB.dat into `folder` with the shipped schema and the given
// templates, inserted in list order and each template's slotRows in slot order.
void writeTemplateDatabase(const QString &folder, const QList<TemplateRows> &templates);

// The template ids and slot rectangles as the database returns them.
QList<TemplateRows> readTemplateDatabase();

} // namespace xq::test
