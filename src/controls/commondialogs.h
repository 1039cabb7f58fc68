#pragma once
#include <QString>

class QWidget;

namespace xq {

// The picture open and save dialogs. `folder` is where the dialog starts and
// is rewritten for the caller: trimmed and ending in "/" when it names an
// existing folder, otherwise the program folder. `filter` is pairs of
// description and patterns separated by "|" ("*.bmp;*.jpg|*.bmp;*.jpg");
// empty means every file. Returns the chosen path, or empty text on cancel.
// The save dialog does not ask before an existing file is chosen: the
// caller decides what to do with it; one of the studio's own files is
// refused (see askForFile).
QString ShowOpenDialog(QWidget *owner, const QString &title, QString &folder, const QString &filter);
QString ShowSaveDialog(QWidget *owner, const QString &title, QString &folder, const QString &filter);

// Where the picture dialogs start before the user has chosen a folder: the
// user's home folder, with a final "/".
QString defaultPictureFolder();

// The folder part of a chosen path, up to and including its last "/".
QString folderOf(const QString &path);

struct FontChoice {
    QString Name; // face name; empty until a font has been chosen once
    short Size = 0; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikeout = false;
    int Color = 0; // 0x00BBGGRR; the font dialog has no colour, so it stays as it was
};

// The font dialog, starting from the last confirmed choice. Returns the new
// choice, or after a cancel the last confirmed one (an empty Name before the
// first). The choice is kept for the whole run.
FontChoice ShowFontDialog(QWidget *owner);

// The colour dialog, starting at `start` (0x00BBGGRR) with all custom colours
// set to `customColor`. Returns the chosen colour, or -1 when cancelled.
int ShowColorDialog(QWidget *owner = nullptr, int start = 0, int customColor = 0);

} // namespace xq
