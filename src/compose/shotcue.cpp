#include "compose/shotcue.h"

#include "platform/fonts.h"

#include <QPainter>
#include <QPainterPath>

namespace xq {
namespace {

// Long enough to be seen, short enough not to hold up the next pose.
constexpr int kFlashMs = 150;

} // namespace

ShotCue::ShotCue(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shotCue"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    flashTimer_.setSingleShot(true);
    flashTimer_.setInterval(kFlashMs);
    connect(&flashTimer_, &QTimer::timeout, this, &ShotCue::clear);
    hide();
}

void ShotCue::showDigit(int digit)
{
    flashTimer_.stop();
    digit_ = digit;
    raise();
    show();
    update();
}

void ShotCue::flash()
{
    digit_ = 0;
    raise();
    show();
    update();
    flashTimer_.start();
}

void ShotCue::clear()
{
    flashTimer_.stop();
    digit_ = 0;
    hide();
}

void ShotCue::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (flashTimer_.isActive()) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    if (digit_ == 0)
        return;
    // White with a thick black edge: readable over any picture from afar.
    QFont font = uiFont(QStringLiteral("宋体"), 10, true);
    font.setPixelSize(height() * 3 / 5);
    QPainterPath path;
    const QString text = QString::number(digit_);
    const QRectF box = QFontMetricsF(font).tightBoundingRect(text);
    path.addText(rect().center() - box.center(), font, text);
    p.setRenderHint(QPainter::Antialiasing);
    p.strokePath(path, QPen(Qt::black, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, Qt::white);
}

} // namespace xq
