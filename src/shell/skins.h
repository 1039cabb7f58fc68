#pragma once
#include <QByteArray>
#include <QString>

class QPixmap;
class QWidget;

namespace xq {

// Skin pictures carried in the program: 101–104 are the 800 × 600 screen
// backgrounds, 201–204 the 428 × 321 splash and about pictures.
QByteArray skinResource(int id);

// "skin.jpg" in the program folder: the bytes of the skin the last screen
// showed, written only when they change.
QString SkinFile();

// Writes the skin's bytes to SkinFile (unless it holds them already) and returns the skin's picture; a null
// picture when there is no such skin. A file that cannot be written is
// logged and the picture is still returned.
QPixmap writeSkinFile(int id);

// Writes the skin's bytes to SkinFile and makes the picture the screen's
// background, drawn unscaled from the top left. A missing skin or a file that
// cannot be written leaves the screen with its plain background colour.
void ShowSkin(QWidget *screen, int id);

// The current skin id (SkinId) as a number; 0, which names no skin, when it
// is not a number, so such a setting shows no picture like any unknown id.
int currentSkinId();

} // namespace xq
