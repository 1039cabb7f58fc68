/*
 * Maps key events carrying Qt's keypad modifier to digits or arrows, so both Num Lock states mean
 * the same.
 */
#include "platform/keypadkeys.h"

namespace xq {

int keypadDigit(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::KeypadModifier))
        return -1;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    switch (key) {
    // The navigation keys sent with Num Lock off, in keypad layout: Insert is 0, Clear 5.
    case Qt::Key_Insert: return 0;
    case Qt::Key_End: return 1;
    case Qt::Key_Down: return 2;
    case Qt::Key_PageDown: return 3;
    case Qt::Key_Left: return 4;
    case Qt::Key_Clear: return 5;
    case Qt::Key_Right: return 6;
    case Qt::Key_Home: return 7;
    case Qt::Key_Up: return 8;
    case Qt::Key_PageUp: return 9;
    default: return -1;
    }
}

int keypadArrow(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::KeypadModifier))
        return 0;
    switch (key) {
    // Only the four digits under an arrow map; others, such as 5, give 0.
    case Qt::Key_8: return Qt::Key_Up;
    case Qt::Key_2: return Qt::Key_Down;
    case Qt::Key_4: return Qt::Key_Left;
    case Qt::Key_6: return Qt::Key_Right;
    default: return 0;
    }
}

} // namespace xq
