#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

namespace xq {

class ClsDIB;

// Picture files are read whole into memory; one larger than this (far above
// any frame or photo) is refused before anything is read.
inline constexpr qint64 MaxPictureFileBytes = qint64(256) << 20;
// A shot is the preview's copy, normally 640 × 480 at 24 bits (900 KB), or
// what the editor wrote back in its place; 8 MB leaves room for a shot many
// times that size, and the share server never reads a file of gigabytes
// for a guest's phone.
inline constexpr qint64 MaxShotFileBytes = qint64(8) << 20;

// Loading a picture: BMP, JPEG, GIF, PNG or ICO, recognised by content.
// Every loader leaves `target` unchanged and returns false (with a reason in
// *error) when nothing can be loaded; a zero-length file is such a case.

// Loads a frame picture that may be stored scrambled: "lqm" followed by the
// picture file whose bytes 10 to 100 are inverted. Such files are restored
// and decoded in memory; a marked file shorter than 104 bytes is refused.
bool LoadFramePicture(QImage &target, const QString &fileName, QString *error = nullptr);
// The same picture made straight into a 24-bit surface of its size, as
// DIBFromPicture() makes it from the loaded picture. A plain 24-bit bitmap
// (the studio's shots) is copied from its rows without decoding; every other
// picture goes through the picture loader. Shots are read through it, so a
// file larger than MaxShotFileBytes is refused unread.
bool LoadFrameDIB(ClsDIB &surface, const QString &fileName, QString *error = nullptr);
// The picture file a frame picture file of at most `maxBytes` holds: its
// bytes, restored when scrambled. False for an unreadable file or a
// scrambled one cut short.
bool readFramePictureBytes(const QString &fileName, QByteArray &picture, QString *error = nullptr,
                           qint64 maxBytes = MaxPictureFileBytes);

// Loads a bitmap file whose first two bytes may have lost their "BM"
// signature, repairing a copy in memory first.
bool LoadBitmapFile(QImage &target, const QString &fileName, QString *error = nullptr);
// A shot, the same way, refused unread when larger than MaxShotFileBytes:
// the print screen's preview and the editor read shots through it.
bool LoadShotPicture(QImage &target, const QString &fileName, QString *error = nullptr);

// The bytes of a picture file: a regular, non-empty file of at most
// `maxBytes`. Every loader reads through it; loaders leave their target as
// it was for a zero-length file.
bool readPictureFileBytes(const QString &fileName, QByteArray &bytes, QString *error = nullptr,
                          qint64 maxBytes = MaxPictureFileBytes);

// Loads a plain picture file or in-memory picture (no scrambling, no repair).
bool loadPicture(QImage &target, const QString &fileName, QString *error = nullptr);
bool loadPictureData(QImage &target, const QByteArray &data, QString *error = nullptr);

// Writes `picture` as an 8-bit bitmap with the fixed 256-colour palette
// (entry 32r + 4g + b; red and green levels 0, 32, ..., 192, 255, blue levels
// 0, 64, 128, 255), each pixel taking the nearest level per channel (a value
// halfway between two levels goes to the lower one). Returns 0 on success,
// QFileDevice::ReadError for a null picture, QFileDevice::WriteError when the
// file cannot be written; *error then says why, and an existing file of that
// name is left as it was.
int Save256ColorBitmap(const QImage &picture, const QString &fileName, QString *error = nullptr);
// The bytes Save256ColorBitmap() writes; empty for a null picture.
QByteArray bitmap256Bytes(const QImage &picture);

// The scrambled form of a picture file: "lqm" + the file with its bytes
// 10 to 100 inverted. Empty when the file is shorter than 101 bytes (the
// scrambled form must have at least 104).
QByteArray scrambleFramePicture(const QByteArray &plainFile);
// The picture file stored in a scrambled file; empty when `scrambledFile`
// is not marked "lqm" or is shorter than 104 bytes.
QByteArray unscrambleFramePicture(const QByteArray &scrambledFile);

} // namespace xq
