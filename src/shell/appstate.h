#pragma once
#include "capture/capture.h"

#include <QString>
#include <QStringList>

namespace xq {

// The state that xingqu's screens share to carry one photo set from step to
// step. It lives for the whole run and nothing of it is saved.
struct AppState : CaptureState {
    int CurTemplateId = 0;       // chosen template; 0 means the main screen is idle
    int SlotCount = 0;           // photo slots of that template
    QString PhotoSetPath;        // folder of the current photo set, ending with '/'
    bool ReshootPending = false; // one photo of the set is being retaken
    QStringList SlotFrameFiles;  // frame picture of each slot
    QStringList SlotMaskFiles;   // mask bitmap of each slot
    bool BrowseOnly = false;     // the print screen browses earlier sets
    QString SkinId;              // "101" … "104"
    QString LastPictureDir;      // last folder of the photo open and save dialogs
};

AppState &appState();

// Back to the values the program starts with (tests use this between cases).
void resetAppState();

} // namespace xq
