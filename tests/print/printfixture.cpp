/*
 * Builds the print tests' program folder with templates 1, 2 and 4 in its database. It makes photo
 * set folders in it and fills slots with one-colour bitmap shots, taking each slot's colour from a
 * fixed palette.
 */
#include "printfixture.h"

#include "print/photoset.h"

#include <QDir>
#include <gtest/gtest.h>

namespace xq::test {

PhotoSetFolder::PhotoSetFolder()
{
    writeTemplateDatabase(folder.path(), {{1, {QRect(0, 0, 320, 240)}},
                                          {2, {QRect(8, 123, 312, 234), QRect(320, 123, 312, 234)}},
                                          {4,
                                           {QRect(8, 6, 312, 234), QRect(320, 6, 312, 234), QRect(8, 240, 312, 234),
                                            QRect(320, 240, 312, 234)}}});
}

QString PhotoSetFolder::makeSet(const QString &name)
{
    // EXPECT, not ASSERT, because gtest's ASSERT macros need a void function; a failed mkpath is
    // reported and the path is still returned.
    EXPECT_TRUE(QDir().mkpath(photoFolder() + name));
    return photoSetPath(name);
}

void PhotoSetFolder::writeShot(const QString &setPath, int slot, const QColor &color, QSize size)
{
    QImage shot(size, QImage::Format_RGB888);
    shot.fill(color);
    ASSERT_TRUE(shot.save(shotFile(setPath, slot), "BMP"));
}

QColor shotColor(int slot)
{
    static const QColor colors[] = {QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200),
                                    QColor(200, 200, 30), QColor(30, 200, 200), QColor(200, 30, 200),
                                    QColor(90, 90, 90), QColor(160, 100, 40)};
    // Slots 0 and 8 share a colour, so only eight slots are told apart.
    return colors[slot % 8];
}

} // namespace xq::test
