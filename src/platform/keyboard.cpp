/*
 * Reads and sets Num Lock through X11 XKB on the core keyboard, behind a seam whose default is the
 * X11 implementation. SetNumLock reads the state and toggles only on a mismatch.
 */
#include "platform/keyboard.h"

#include "platform/seam.h"

#include <QGuiApplication>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

namespace xq {
namespace {

class X11KeyboardLock final : public KeyboardLock {
public:
    bool numLock() override
    {
        Display *dpy = display();
        if (!dpy)
            return false;
        XkbStateRec state;
        if (XkbGetState(dpy, XkbUseCoreKbd, &state) != Success)
            return false;
        // On when the Num Lock bit is among the locked modifiers; a failed query reads as off.
        return (state.locked_mods & numLockMask(dpy)) != 0;
    }

    void toggleNumLock() override
    {
        Display *dpy = display();
        if (!dpy)
            return;
        const unsigned mask = numLockMask(dpy);
        // Zero when no modifier carries the Num Lock keysym, so there is nothing to lock.
        if (mask == 0)
            return;
        // Locks the bit when it is off and unlocks it when on; XFlush sends the request at once.
        XkbLockModifiers(dpy, XkbUseCoreKbd, mask, numLock() ? 0 : mask);
        XFlush(dpy);
    }

private:
    static Display *display()
    {
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        return x11 ? x11->display() : nullptr;
    }

    static unsigned numLockMask(Display *dpy) { return XkbKeysymToModifiers(dpy, XK_Num_Lock); }
};

constinit Seam<KeyboardLock> lockSeam([]() -> std::unique_ptr<KeyboardLock> {
    return std::make_unique<X11KeyboardLock>();
});

} // namespace

void setKeyboardLock(std::unique_ptr<KeyboardLock> lock)
{
    lockSeam.set(std::move(lock));
}

KeyboardLock &keyboardLock()
{
    return lockSeam.get();
}

void SetNumLock(bool on)
{
    KeyboardLock &lock = keyboardLock();
    if (lock.numLock() != on)
        lock.toggleNumLock();
}

} // namespace xq
