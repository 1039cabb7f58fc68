#pragma once
#include <QFont>
#include <QString>

namespace xq {

// Maps the face names the screens ask for ("宋体", "新宋体", "MS Sans Serif",
// "Terminal") onto installed faces of the same kind, so Chinese captions never
// show empty boxes, and makes "宋体" 9 pt the default font of every screen.
// Call once after the application object exists.
void installFontSubstitutes();

// A font of the named face at a point size, e.g. uiFont("宋体", 14.25).
QFont uiFont(const QString &family, qreal pointSize, bool bold = false);

} // namespace xq
