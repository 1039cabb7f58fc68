#pragma once
#include <Qt>

namespace xq {

// The digit (0 to 9) of a keypad key, whatever the Num Lock state: with Num
// Lock off the keypad sends its navigation keys (End for 1, Up for 8, ...),
// and a customer at the keypad must not have to know which state it is in.
// -1 for every other key, the keyboard's own digits and arrows included.
int keypadDigit(int key, Qt::KeyboardModifiers modifiers);

} // namespace xq
