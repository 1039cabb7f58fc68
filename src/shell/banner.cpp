/*
 * Fetches a page from the configured banner address and shows it in the banner box only when the
 * page's body mentions showadenable. Otherwise the box is moved away to kParkedAt.
 * AdBanner::activate starts one fetch at a time, and its finished signal hands the reply to
 * DocumentComplete, which decides between showing and parking. BannerView renders the HTML and
 * fetches the page's pictures itself. It caches each picture by its resolved address and lays the
 * page out again as each one arrives. Every download goes through fetch, which applies the
 * quiet-server timeout and the size cap.
 */
#include "shell/banner.h"

#include "platform/log.h"
#include "platform/openaddress.h"
#include "platform/settings.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QStringDecoder>
#include <QTextBrowser>

namespace xq {
namespace {

const QString kDefaultAddress = QStringLiteral("https://xingqu.example.org/softad/ad1/adview.asp");
constexpr int kTimeoutMs = 5000;
// A banner page or picture larger than this is not a banner.
constexpr qint64 kLargestDownload = 2 * 1024 * 1024;
constexpr int kLargestPictureSide = 2048;
constexpr QPoint kShownAt(28, 532);
constexpr QPoint kParkedAt(12050, 532);

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

// A request that gives up when the server goes quiet and never grows past
// the download limit.
QNetworkReply *fetch(QNetworkAccessManager *network, const QUrl &url)
{
    QNetworkRequest request(url);
    // Qt ends the transfer with a timeout error once no data has arrived for 5000 ms.
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = network->get(request);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting makes the reply finish with an error, so callers see it in their finished
        // handler like any other failure.
        if (received > kLargestDownload)
            reply->abort();
    });
    return reply;
}

// The page view: HTML without scripts; pictures are fetched in the
// background and the page laid out again as each arrives; links open in the
// desktop's browser (see openAddress), and only web links.
class BannerView : public QTextBrowser {
public:
    BannerView(QNetworkAccessManager *network, QWidget *parent) : QTextBrowser(parent), network_(network)
    {
        setOpenLinks(false);
        setFrameShape(QFrame::NoFrame);
        setFocusPolicy(Qt::NoFocus);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Links are resolved against the page address first, so relative links work. Anything
        // other than http or https is ignored.
        connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
            const QUrl target = page_.resolved(link);
            if (isWebAddress(target))
                openAddress(target);
        });
    }

    void showPage(const QUrl &address, const QString &html)
    {
        page_ = address;
        html_ = html;
        setHtml(html_);
    }

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        // Stylesheets and other resource types get nothing, so only pictures cause network
        // requests.
        if (type != QTextDocument::ImageResource)
            return {};
        const QUrl url = page_.resolved(name);
        if (pictures_.contains(url))
            return pictures_.value(url);
        // requested_ keeps each address to one request. A picture that failed is not tried again
        // while this view lives.
        if (isWebAddress(url) && !requested_.contains(url)) {
            requested_.insert(url);
            QNetworkReply *reply = fetch(network_, url);
            connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
                reply->deleteLater();
                const QImage picture = readPicture(reply);
                if (picture.isNull()) {
                    logWarning(QStringLiteral("banner: no picture from %1: %2").arg(url.toString(), reply->errorString()));
                    return;
                }
                pictures_.insert(url, picture);
                // Setting the same HTML again makes the document call loadResource afresh, and
                // this time the picture comes from pictures_.
                setHtml(html_);
            });
        }
        return {};
    }

private:
    static QImage readPicture(QNetworkReply *reply)
    {
        if (reply->error() != QNetworkReply::NoError)
            return {};
        QByteArray bytes = reply->readAll();
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        // The size comes from the picture's header, so an oversized or unreadable picture is
        // refused before it is decoded.
        if (!size.isValid() || size.width() > kLargestPictureSide || size.height() > kLargestPictureSide)
            return {};
        return reader.read();
    }

    QNetworkAccessManager *network_;
    QUrl page_;
    QString html_;
    QHash<QUrl, QImage> pictures_;
    QSet<QUrl> requested_;
};

} // namespace

QUrl bannerAddress()
{
    // The setting is trimmed, and the built-in address is used when it is unset. An address that
    // is not a web address makes activate do nothing.
    return QUrl(readSetting(QStringLiteral("adurl"), kDefaultAddress).trimmed());
}

bool pageAsksForBanner(const QByteArray &html)
{
    // A browser puts everything outside the head into the body.
    QByteArray body = html.toLower();
    // Only the text from "<body" up to "</body" counts. For a page without a body tag, the head
    // section is removed instead.
    if (const qsizetype open = body.indexOf("<body"); open >= 0) {
        body = body.mid(open);
        if (const qsizetype close = body.indexOf("</body"); close >= 0)
            body.truncate(close);
    } else if (const qsizetype head = body.indexOf("<head"); head >= 0) {
        const qsizetype headEnd = body.indexOf("</head", head);
        // An unclosed head runs to the end of the text. For example,
        // "<head><title>showadenable</title></head>hi" has no body tag, so the head part is cut
        // out and the result is false.
        body.remove(head, headEnd < 0 ? body.size() - head : headEnd - head);
    }
    return body.contains("showadenable");
}

AdBanner::AdBanner(QWidget *picADbox)
    : QObject(picADbox), box_(picADbox), network_(new QNetworkAccessManager(this))
{
    webAD = new BannerView(network_, picADbox);
    webAD->setObjectName(QStringLiteral("webAD"));
    // Larger than the box, so the view's own edges fall outside what shows.
    webAD->setGeometry(-2, -2, 733, 80);
    park();
}

AdBanner::~AdBanner() = default;

void AdBanner::activate()
{
    // A banner already at kShownAt, or a fetch still running, is left alone. That keeps to one
    // page request at a time.
    if (shown() || pending_)
        return;
    const QUrl address = bannerAddress();
    if (!isWebAddress(address))
        return;
    AdArmed = true;
    pending_ = fetch(network_, address);
    // The reply itself is captured, because pending_ is cleared before DocumentComplete uses the
    // reply.
    connect(pending_, &QNetworkReply::finished, this, [this, reply = pending_.data()] { DocumentComplete(reply); });
}

bool AdBanner::busy() const
{
    return !pending_.isNull();
}

bool AdBanner::shown() const
{
    // Only the exact kShownAt position counts as shown. Any other position, including kParkedAt,
    // is not.
    return box_->pos() == kShownAt;
}

void AdBanner::park()
{
    box_->move(kParkedAt);
}

void AdBanner::DocumentComplete(QNetworkReply *reply)
{
    reply->deleteLater();
    // Cleared before any early return, so a later activate can always start another fetch.
    pending_ = nullptr;
    // A reply that arrives while AdArmed is false is dropped without moving the box.
    if (!AdArmed)
        return;
    if (reply->error() != QNetworkReply::NoError) {
        logWarning(QStringLiteral("banner: %1: %2").arg(reply->url().toString(), reply->errorString()));
        park();
        return;
    }
    const QByteArray page = reply->readAll();
    if (!pageAsksForBanner(page)) {
        park();
        return;
    }
    // The page's own charset when Qt knows it, else UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(page);
    const QString html = decoder.isValid() ? decoder.decode(page) : QString::fromUtf8(page);
    // The cast holds because the constructor always creates webAD as a BannerView. The reply's
    // address becomes the base for relative pictures and links.
    static_cast<BannerView *>(webAD)->showPage(reply->url(), html);
    box_->move(kShownAt);
}

} // namespace xq
