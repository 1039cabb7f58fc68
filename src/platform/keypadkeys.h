#pragma once
#include <Qt>

namespace xq {

// The digit (0 to 9) of a keypad key, whatever the Num Lock state: with Num
// Lock off the keypad sends its navigation keys (End for 1, Up for 8, ...),
// and a customer at the keypad must not have to know which state it is in.
// -1 for every other key, the keyboard's own digits and arrows included.
int keypadDigit(int key, Qt::KeyboardModifiers modifiers);

// The arrow printed on a keypad digit key pressed with Num Lock on (8 Up,
// 2 Down, 4 Left, 6 Right), which is what that key sends with Num Lock off;
// 0 for every other key. Where nothing takes the digit, the key moves as
// that arrow does.
int keypadArrow(int key, Qt::KeyboardModifiers modifiers);

} // namespace xq
