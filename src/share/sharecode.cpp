/*
 * Shows a QR code of a set's share address in a fixed 124 × 150 pixel widget. The widget holds a
 * label for the code and a caption below it. showSet checks, in order, that the server runs, the
 * path is given, the set name can go into an address, a token exists and has not expired, and the
 * address fits the space. Any failed check goes to hideCode, which clears the code and the address
 * and logs the reason when there is one. Only when every check passes are the pixmap and url_ set
 * and the widget shown.
 */
#include "share/sharecode.h"

#include "platform/fonts.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "share/qrcode.h"
#include "share/shareserver.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

namespace xq {
namespace {

// The column right of the preview is 124 pixels wide; the code takes all
// of it, in whole pixels per module so every module stays sharp.
constexpr int kCodeSide = 124;
constexpr int kCaptionHeight = 26;

} // namespace

ShareCode::ShareCode(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shareCode"));
    resize(kCodeSide, kCodeSide + kCaptionHeight);
    // White all round: the code needs a light margin to be found, and the
    // caption stays readable on any skin.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, QColor(0, 0, 128));
    setPalette(white);
    code_ = new QLabel(this);
    code_->setGeometry(0, 0, kCodeSide, kCodeSide);
    code_->setAlignment(Qt::AlignCenter);
    caption_ = new QLabel(QStringLiteral("扫码带走照片"), this);
    caption_->setObjectName(QStringLiteral("shareCaption"));
    caption_->setGeometry(0, kCodeSide, kCodeSide, kCaptionHeight);
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFont(uiFont(QStringLiteral("宋体"), 12, true));
    hide();
}

void ShareCode::hideCode(const QString &why)
{
    if (!why.isEmpty())
        logWarning(QStringLiteral("sharing: no code shown: %1").arg(why));
    url_.clear();
    code_->clear();
    hide();
}

void ShareCode::showSet(const QString &setPath)
{
    const ShareServer *server = ShareServer::running();
    if (!server) {
        // When sharing is not switched on, a missing server is expected, so the empty reason hides
        // the code without a log line.
        hideCode(readSetting(QStringLiteral("share")).trimmed() == QLatin1String("1")
                     ? QStringLiteral("the share server is not running")
                     : QString());
        return;
    }
    if (setPath.isEmpty()) {
        hideCode({});
        return;
    }
    const QString name = QFileInfo(QDir::cleanPath(setPath)).fileName();
    if (!isShareableSetName(name)) {
        hideCode(QStringLiteral("the set name %1 cannot be part of an address").arg(name));
        return;
    }
    const ShareSettings &settings = server->settings();
    ShareToken token;
    QString error;
    if (!shareTokenFor(setPath, token, &error)) {
        hideCode(QStringLiteral("set %1 has no token: %2").arg(name, error));
        return;
    }
    if (shareTokenExpired(token, settings.hours, shareTimeNow())) {
        hideCode(QStringLiteral("set %1 was shared more than %2 hours ago").arg(name).arg(settings.hours));
        return;
    }
    const QString url = shareUrl(settings.host, settings.port, name, token.text);
    const QImage modules = qrCodeImage(url);
    // The factor is whole so each module stays square. A 37-module image (quiet zone included)
    // gives 124 / 37 = 3, a 111-pixel code centred in the label. An image over 124 modules wide,
    // or a null one, gives 0.
    const int scale = modules.isNull() ? 0 : kCodeSide / modules.width();
    if (scale < 1) {
        hideCode(QStringLiteral("the address of set %1 does not fit a code").arg(name));
        return;
    }
    // FastTransformation scales without smoothing, so the enlarged modules keep hard edges.
    code_->setPixmap(QPixmap::fromImage(modules.scaled(modules.size() * scale, Qt::IgnoreAspectRatio,
                                                       Qt::FastTransformation)));
    // url_ is set only here, after every check, so it is empty whenever the code is not shown.
    url_ = url;
    show();
    raise();
}

} // namespace xq
