#include "platform/fonts.h"

#include <QGuiApplication>
#include <QStringList>

namespace xq {

void installFontSubstitutes()
{
    // Song (Ming) faces are serif CJK faces; the sans names fall back to
    // sans faces that also carry CJK glyphs.
    const QStringList song = {QStringLiteral("AR PL UMing CN"), QStringLiteral("Noto Serif CJK SC"),
                              QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")};
    QFont::insertSubstitutions(QStringLiteral("宋体"), song);
    QFont::insertSubstitutions(QStringLiteral("新宋体"), song);
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("WenQuanYi Micro Hei")});
    QFont::insertSubstitutions(QStringLiteral("Terminal"),
                               QStringList{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono CJK SC"),
                                QStringLiteral("WenQuanYi Micro Hei Mono")});
    // Screens that name no font use the Chinese system face at 9 points.
    QGuiApplication::setFont(uiFont(QStringLiteral("宋体"), 9));
}

QFont uiFont(const QString &family, qreal pointSize, bool bold)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

} // namespace xq
