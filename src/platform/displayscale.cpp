/*
 * Decides, before the Qt application exists, the factor every screen is drawn at. The factor comes
 * from the environment, from the display's size in kiosk mode, or from the scale setting.
 * displaySize opens its own X connection, asks XRandR for monitors and falls back to the default
 * screen's size; fitFactor compares that size with the screen layout. A usable factor reaches Qt
 * through environment variables, so prepareDisplayScale must run before Qt starts.
 */
#include "platform/displayscale.h"

#include "platform/kiosk.h"
#include "platform/log.h"
#include "platform/settings.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <memory>

namespace xq {
namespace {

// Bounds for the scale setting only; fitFactor's result is not held to them.
constexpr double kSmallestScale = 0.5;
constexpr double kLargestScale = 4.0;

// Lets unique_ptr close the X connection on every return path of displaySize.
struct DisplayCloser {
    void operator()(Display *display) const { XCloseDisplay(display); }
};

// The primary monitor as XRandR lists it, else the first; empty when the
// server has no XRandR 1.5 (an older one would answer the monitor request
// with an error, which ends an Xlib client) or lists no monitor.
QSize monitorSize(Display *display)
{
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
        major < 1 || (major == 1 && minor < 5))
        return {};
    int count = 0;
    XRRMonitorInfo *monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    if (!monitors)
        return {};
    QSize size;
    // The first non-empty monitor is taken, then any later primary one replaces it; with two
    // primaries the last wins.
    for (int i = 0; i < count; ++i)
        if (size.isEmpty() || monitors[i].primary)
            size = QSize(monitors[i].width, monitors[i].height);
    XRRFreeMonitors(monitors);
    return size;
}

} // namespace

double fitFactor(QSize display, QSize screen)
{
    if (display.isEmpty() || screen.isEmpty())
        return 1.0;
    // Example: a 1920 x 1080 display and an 800 x 600 screen give min(2.4, 1.8) = 1.8, filling the
    // height.
    return std::min(double(display.width()) / screen.width(), double(display.height()) / screen.height());
}

double scaleSetting()
{
    const QString text = readSetting(QStringLiteral("scale")).trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double factor = text.toDouble(&ok);
    // The negated range test also rejects NaN, since every comparison with it is false.
    if (!ok || !(factor >= kSmallestScale && factor <= kLargestScale)) {
        logWarning(QStringLiteral("scale=%1 ignored: the screens are scaled by a number from %2 to %3")
                       .arg(text)
                       .arg(kSmallestScale)
                       .arg(kLargestScale));
        return 0;
    }
    return factor;
}

QSize displaySize()
{
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display)
        return {};
    const QSize monitor = monitorSize(display.get());
    if (!monitor.isEmpty())
        return monitor;
    const int screen = DefaultScreen(display.get());
    return QSize(DisplayWidth(display.get(), screen), DisplayHeight(display.get(), screen));
}

double prepareDisplayScale()
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
        logWarning(QStringLiteral("QT_SCALE_FACTOR=%1 from the environment decides the screens' size")
                       .arg(qEnvironmentVariable("QT_SCALE_FACTOR")));
        return 1.0;
    }
    double factor = 0;
    if (kioskMode()) {
        const QSize display = displaySize();
        if (display.isEmpty())
            logWarning(QStringLiteral("kiosk mode: the display's size is unknown, the screens keep their size"));
        else
            factor = fitFactor(display);
    } else {
        factor = scaleSetting();
    }
    // Zero means no factor was found and exactly 1 needs nothing, so the environment stays
    // untouched.
    if (factor <= 0 || factor == 1.0)
        return 1.0;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor, 'g', 12));
    // The factor is already the whole one: the monitor's own density must
    // not multiply it again, and Qt must not round it to a whole number.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    return factor;
}

void logScreenScale(const QWindow *window)
{
    // Stays silent for a null window and at a ratio of exactly 1.
    if (!window || window->devicePixelRatio() == 1.0)
        return;
    logWarning(QStringLiteral("screens drawn at %1 display pixels per unit").arg(window->devicePixelRatio()));
}

} // namespace xq
