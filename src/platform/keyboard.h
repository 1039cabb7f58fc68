#pragma once
#include <memory>

namespace xq {

// The keyboard's Num Lock toggle. The real one speaks X11 XKB and does
// nothing without an X11 display; tests install a scripted one.
class KeyboardLock {
public:
    virtual ~KeyboardLock() = default;
    virtual bool numLock() = 0;
    virtual void toggleNumLock() = 0;
};

void setKeyboardLock(std::unique_ptr<KeyboardLock> lock);
KeyboardLock &keyboardLock();

// Forces the Num Lock state: toggles it once when it differs from `on`.
void SetNumLock(bool on);

} // namespace xq
