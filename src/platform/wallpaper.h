#pragma once
#include <QString>
#include <memory>

namespace xq {

// Hands a picture file to the running desktop as its wallpaper.
class WallpaperSetter {
public:
    virtual ~WallpaperSetter() = default;
    // True when some desktop took the file; otherwise `why` gets the reason
    // in the customer's words and the details go to the log.
    virtual bool setWallpaper(const QString &file, QString *why) = 0;
};

// Asks the desktop named by XDG_CURRENT_DESKTOP (GNOME, Cinnamon, KDE
// Plasma, XFCE, MATE) and, when none of those answers, feh. Every setter is
// started with an argument list, never through a shell.
std::unique_ptr<WallpaperSetter> makeDesktopWallpaperSetter();

void setWallpaperSetter(std::unique_ptr<WallpaperSetter> setter);
WallpaperSetter &wallpaperSetter();

// The wallpaper file: xqpai.bmp in the user's data folder.
QString wallpaperFile();

} // namespace xq
