#include "shell/backdrop.h"

#include "shell/skins.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QScreen>

namespace xq {
namespace {

class Backdrop final : public QWidget {
public:
    explicit Backdrop(const QColor &colour)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
                               Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("backdrop"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
        setAutoFillBackground(true);
        if (const QScreen *display = QGuiApplication::primaryScreen()) {
            // At a fractional scale the display's size in the screens' units
            // is rounded; one unit more leaves no device pixel uncovered.
            setGeometry(display->geometry().adjusted(0, 0, 1, 1));
        }
    }

protected:
    // Without a window manager nothing keeps a window at the bottom: the
    // backdrop puts itself there whenever it is shown or clicked. The
    // screens in front keep the keyboard: this window refuses it.
    void showEvent(QShowEvent *) override { lower(); }
    void mousePressEvent(QMouseEvent *) override { lower(); }
};

} // namespace

QColor edgeColour(const QImage &picture)
{
    if (picture.isNull())
        return Qt::black;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    qint64 sum[3] = {0, 0, 0};
    qint64 count = 0;
    auto add = [&](int x, int y) {
        const QRgb c = image.pixel(x, y);
        sum[0] += qRed(c);
        sum[1] += qGreen(c);
        sum[2] += qBlue(c);
        ++count;
    };
    for (int x = 0; x < w; ++x) {
        add(x, 0);
        if (h > 1)
            add(x, h - 1);
    }
    for (int y = 1; y < h - 1; ++y) {
        add(0, y);
        if (w > 1)
            add(w - 1, y);
    }
    auto mean = [&](int i) { return int((sum[i] + count / 2) / count); };
    return QColor(mean(0), mean(1), mean(2));
}

QColor skinEdgeColour(int skinId)
{
    return edgeColour(QImage::fromData(skinResource(skinId)));
}

std::unique_ptr<QWidget> showBackdrop(const QColor &colour)
{
    auto backdrop = std::make_unique<Backdrop>(colour);
    backdrop->show();
    return backdrop;
}

} // namespace xq
