#pragma once
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

namespace xq::test {

// An X server of the test's own (Xvfb) with one screen of the given size and
// no window manager. While it runs, programs the test starts (and xdotool)
// use it: DISPLAY points at it, and is restored when it stops.
class PrivateDisplay {
public:
    explicit PrivateDisplay(QSize size);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay &) = delete;
    PrivateDisplay &operator=(const PrivateDisplay &) = delete;

    bool ok() const { return error_.isEmpty() && !name_.isEmpty(); }
    QString error() const { return error_; }
    QString name() const { return name_; }
    QSize size() const { return size_; }
    bool running() const { return server_.state() == QProcess::Running; }

    // The whole screen as it shows now, without the pointer.
    QImage grab() const;
    // The visible top-level windows whose name matches `pattern` (xdotool's
    // regular expression), in device pixels, in the order X stacks them
    // (bottom first).
    QList<QRect> windows(const QString &pattern) const;

private:
    QSize size_;
    QProcess server_;
    QString name_;
    QString error_;
    QByteArray previousDisplay_;
};

// True when an Xvfb server, xdotool, xwininfo and gst-launch-1.0 can be run.
bool havePrivateDisplayTools();

} // namespace xq::test
