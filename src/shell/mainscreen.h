#pragma once
#include "shell/screens.h"

namespace xq {

// What the screens on either side of shooting ask of the main screen: the
// frame selection gets it ready for the first shot, the print screen sends
// the customer back to it for a retake or ends the set. They know it by this
// interface alone, so none of them depends on the main screen's library.
class MainScreen {
public:
    // The counter at 1 of `slotCount`, the shot and switch buttons on, the
    // ways into a new set and into the history off until the set ends, and
    // the first slot's frame over the preview.
    virtual void readyForShooting(int slotCount) = 0;
    // The slot the next shot fills, counted from 1, on the counter.
    virtual void setNextSlot(int slot) = 0;
    // Switches between the camera and the digital-photo mode.
    virtual void ChangeGet() = 0;
    // The shot button takes the keyboard focus.
    virtual void focusShot() = 0;
    // The idle screen once a set has ended, on this screen or another: no
    // countdown, template or retake left, the set folder gone when it holds
    // no shot, the ways into a new set and into the history on, shooting
    // off, counter and credit lines as at start, the idle picture in front;
    // the guest's session ends with it (endGuestSession).
    virtual void showIdle() = 0;

protected:
    ~MainScreen() = default;
};

// The main screen's operations; null before the program has made the main
// screen, or when it is a stand-in that offers none.
inline MainScreen *mainScreenOperations()
{
    return dynamic_cast<MainScreen *>(mainScreen());
}

// Every cancel that leads home ends here: the main screen idle and shown.
inline void showIdleMainScreen()
{
    if (MainScreen *main = mainScreenOperations())
        main->showIdle();
    showScreen(ScreenId::Main);
}

} // namespace xq
