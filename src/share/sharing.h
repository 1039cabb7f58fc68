#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QString>

namespace xq {

// Sharing puts each photo set's sheet on the shop's own network: a phone
// that scans the print screen's code opens a page served by the studio
// itself. Nothing leaves the premises and nothing listens unless the
// operator turned it on.

// The settings, read once when the studio starts.
struct ShareSettings {
    bool enabled = false;     // "share": 1 turns sharing on
    quint16 port = 8765;      // "shareport"
    QHostAddress host;        // "sharehost", else the first non-loopback address
    int maxClients = 8;       // "sharemaxclients": connections served at once
    int maxPerClient = 4;     // "sharemaxperclient": of them from one address
    int hours = 24;           // "sharehours": how long a set stays shared
};

// The stored settings; values out of range fall back to their defaults
// (logged). `host` stays null, with the reason in *why, when sharing is on
// but no usable address is set or found.
ShareSettings readShareSettings(QString *why = nullptr);

// The first address of an interface that is up and not the loopback, IPv4
// before IPv6 (phones reach it more often); null when there is none.
QHostAddress firstNetworkAddress();

// A set's share token: 128 random bits written as 26 upper-case base-32
// characters, and when it was made. It lives in the set folder as
// kShareTokenFile, so deleting the set ends its sharing.
struct ShareToken {
    QByteArray text;
    QDateTime created; // UTC
};

// The token stored in `setPath`; false when there is none or it is damaged.
bool readShareToken(const QString &setPath, ShareToken &token);

// The set's token, made and stored (atomically) the first time the set is
// shared. False, with the reason, when it cannot be stored.
bool shareTokenFor(const QString &setPath, ShareToken &token, QString *error = nullptr);

// The moment a token is judged at: the wall clock, and this run's steady
// clock (milliseconds that never go back, whatever is done to the time of
// day).
struct ShareTime {
    QDateTime wall; // UTC
    qint64 steady = 0;
};
ShareTime shareTimeNow();

// True when the token's sharing time of `hours` is over. A token made in
// this run is timed by this run's steady clock, so setting the time of day
// (a booth without a working clock battery starts in 1970) neither ends nor
// extends it; any other is timed from its stamp, and a stamp in the future
// counts as the moment this run first judged it.
bool shareTokenExpired(const ShareToken &token, int hours, const ShareTime &now);

// True for set names the server can carry in an address as they are:
// letters, digits, '-' and '_' (the 14-digit stamps always are).
bool isShareableSetName(const QString &name);

// The address of a set's page: http://HOST:PORT/SET/TOKEN/
QString shareUrl(const QHostAddress &host, quint16 port, const QString &setName, const QByteArray &token);

} // namespace xq
