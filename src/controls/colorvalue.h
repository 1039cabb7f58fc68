#pragma once
#include <QColor>

namespace xq {

// Colours travel between screens, dialogs and the colour button as 32-bit
// values 0x00BBGGRR: red in the low byte, as the stored screen colours are written.
inline QColor colorFromValue(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline int valueFromColor(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace xq
