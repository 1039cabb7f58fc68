#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTextBrowser;
class QWidget;

namespace xq {

// The main screen's web banner in picADbox. The box stays parked off the
// screen until a page from the banner address carries the marker
// "ShowADEnable" in its body; then it shows at 28, 532 for the rest of the
// run. Pages are fetched in the background with a short timeout and shown
// without running anything in them; a failure shows nothing and asks nobody.
class AdBanner : public QObject {
    Q_OBJECT
public:
    // Puts the page view webAD into `picADbox` and parks the box.
    explicit AdBanner(QWidget *picADbox);
    ~AdBanner() override;

    // The main screen's activation: while the box is parked, ask for the page
    // again (unless a request is still under way).
    void activate();
    bool shown() const;
    // A page request is under way.
    bool busy() const;

    QTextBrowser *webAD;

private:
    void park();
    void DocumentComplete(QNetworkReply *reply);

    QWidget *box_;
    QNetworkAccessManager *network_;
    QPointer<QNetworkReply> pending_;
    bool AdArmed = false;
};

// The banner address: the setting "adurl", or the maker's banner page when the
// setting is missing; an empty setting gives an empty address (no banner).
QUrl bannerAddress();

// Whether the body of an HTML page carries the marker, in any letter case.
bool pageAsksForBanner(const QByteArray &html);

} // namespace xq
