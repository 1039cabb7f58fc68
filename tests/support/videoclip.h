#pragma once
#include <QSize>
#include <QString>

namespace xq::test {

// Writes a short video file as a file camera plays it: `frames` frames of a
// GStreamer test pattern (such as "green") at 30 per second, JPEG in AVI.
// False when GStreamer could not write it.
bool writeVideoClip(const QString &path, QSize size, int frames, const char *pattern);

} // namespace xq::test
