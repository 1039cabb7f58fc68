#pragma once
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

namespace xq::test {

// An X server of the test's own (Xvfb) with one screen of the given size,
// with no window manager or with openbox managing its windows. While it runs,
// programs the test starts (and xdotool) use it: DISPLAY points at it, and is
// restored when it stops.
class PrivateDisplay {
public:
    enum class Manager { None, Openbox };

    explicit PrivateDisplay(QSize size, Manager manager = Manager::None);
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
    // The same windows' ids, as xprop and xdotool take them.
    QStringList windowIds(const QString &pattern) const;
    // A property of a window ("root" for the screen's root window) as xprop
    // prints it, after the "=": "0, 0, 0, 0" for _NET_FRAME_EXTENTS.
    QString property(const QString &window, const QString &name) const;
    // The ids of the windows the window manager manages, bottom first.
    QStringList managedStacking() const;

private:
    QSize size_;
    QProcess server_;
    QProcess manager_;
    QString name_;
    QString error_;
    QByteArray previousDisplay_;
};

// True when an Xvfb server, xdotool, xwininfo, xprop and gst-launch-1.0 can
// be run; with `manager`, that window manager too.
bool havePrivateDisplayTools(PrivateDisplay::Manager manager = PrivateDisplay::Manager::None);

} // namespace xq::test
