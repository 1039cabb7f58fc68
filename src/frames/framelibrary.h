#pragma once
#include <QFuture>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

// The frame library on disk: one folder per category under "bkg" in the
// program folder, frame pictures directly inside the category folders, and
// beside every frame the companions made on first use (two thumbnails and a
// black-and-white mask). Companions are caches: a missing one is rebuilt from
// its frame, an existing one is never refreshed.
namespace xq {

inline constexpr int FrameMaskWidth = 640;
inline constexpr int FrameMaskHeight = 480;
inline constexpr int FrameThumbnailWidth = 84;
inline constexpr int FrameThumbnailHeight = 64;

// The frame root, program folder + "/bkg/".
QString frameRoot();

// The category folders directly inside `root`, in plain name order so that
// every machine shows the same list; hidden folders and folders that lead
// out of the root (see categoryFolder) are left out. A missing root gives an
// empty list.
QStringList frameCategories(const QString &root);

// The folder of the category `name` under `root`, ending with '/', or empty
// text when `name` is no category there: empty, "." or "..", holding a '/',
// not a folder, or a link to a folder that is not directly inside the root.
// Listing a category deletes and writes files in its folder, so no name may
// lead it out of the frame library.
QString categoryFolder(const QString &root, const QString &name);

// Tests 1 and 2 of the listing rule on a bare file name: the last three
// characters are "JPG" or "BMP" and the first is not "M" or "S" (any case),
// so companions and frames named like companions are never listed.
bool isFrameName(const QString &name);

// What listing does with a frame file of zero bytes (one whose copy broke off).
enum class EmptyFrames {
    Delete, // the screens: it disappears from the library
    Keep,   // a look that changes nothing on disk
};

// The frames of one category folder in plain name order: files that pass
// isFrameName(), are not hidden and are not empty. Empty candidates are
// left out and, unless told to keep them, deleted on the way. An empty
// folder path lists nothing (it is no category, not the current folder).
QStringList listFrames(const QString &folder, EmptyFrames empty = EmptyFrames::Delete);

// The frame's name without its last three characters ("abc.jpg" -> "abc.").
QString frameStem(const QString &frameName);

// Companion names. Each takes a bare frame name or a full path and keeps the
// folder part, so maskPath("/x/bkg/a/abc.jpg") is "/x/bkg/a/mabc.bmp".
QString listThumbnailPath(const QString &framePath); // "s" + name
QString pickThumbnailPath(const QString &framePath); // "s" + stem + "bmp"
QString maskPath(const QString &framePath);          // "m" + stem + "bmp"

// Whether a companion (thumbnail or mask) can be used as it is. One of zero
// length counts as missing and is made again: it is what an interrupted or
// failed write of old left behind.
bool companionUsable(const QString &companionPath);

// Reads a frame (or a thumbnail) the way the library stores it: names ending
// in "BMP" (any case) may have a replaced bitmap signature and go through
// LoadBitmapFile, every other name goes through LoadFramePicture, which also
// reads scrambled pictures. Fails when nothing could be read.
bool loadFrameFile(QImage &target, const QString &path, QString *error = nullptr);

// Writes the 84 x 64 thumbnail of the frame at `framePath`, always in bitmap
// format whatever the thumbnail's extension says.
bool MakeFrameThumbnail(const QString &thumbnailPath, const QString &framePath,
                        QString *error = nullptr);

// Called before each column 0 ... 639 of a mask and once more with
// FrameMaskWidth when every column is done, on the thread making the mask,
// so that a progress line can follow it (see makeFrameMaskInBackground).
using MaskProgress = std::function<void(int column)>;

// Writes the 640 x 480 mask of a loaded frame picture as a 256-colour bitmap:
// black where the stretched picture is white (255, 255, 255) or near-white
// (255, 252, 255), the frame's window, and white everywhere else.
bool MakeFrameMask(const QImage &picture, const QString &maskPath,
                   const MaskProgress &progress = {}, QString *error = nullptr);

// What making a mask off the caller's thread came to.
struct MaskOutcome {
    bool made = false;
    QString error; // the system's text when the mask was not made
};

// MakeFrameMask on the global thread pool, so that a screen keeps taking
// input while the mask is made and may even be closed meanwhile: the mask is
// then still finished and written (atomically, like every output; it is a
// cache beside the frame), and its outcome simply goes unwatched. The
// future's progress value is the column reached, up to FrameMaskWidth, and
// its one result the outcome. Watch it with a QFutureWatcher owned by the
// screen, so that nothing reaches a screen that is gone.
QFuture<MaskOutcome> makeFrameMaskInBackground(const QImage &picture, const QString &maskPath);

} // namespace xq
