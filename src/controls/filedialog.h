#pragma once
#include <QString>

namespace xq {

// A general open (save false) or save dialog with a filter of description
// and pattern pairs separated by "|" and a proposed file name (may be a full
// path). A proposed name longer than 260 characters is refused with the
// message "Filename Length Overflow". Returns the chosen path, or empty text.
QString FileDialog(bool save, const QString &title, const QString &filter, const QString &fileName);

// True when `path` is not empty and names an existing file (also a hidden or
// read-only one; a folder is not a file).
bool FileExists(const QString &path);

// Deletes the file at `path`, also a read-only one; nothing when there is none.
void RemoveFile(const QString &path);

} // namespace xq
