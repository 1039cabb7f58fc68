/*
 * Reads the sharing settings, picks the address to listen on, and creates, stores, reads and times
 * each set's share token. shareTokenFor reuses the token readShareToken finds in the set folder
 * and otherwise makes a random one, writes it, and records the steady-clock moment it started.
 * shareTokenExpired then judges a token by that steady start if this run has one, and otherwise by
 * the stamp in the file. The record of steady starts is one mutex-guarded map shared by every
 * caller for the whole run.
 */
#include "share/sharing.h"

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/regularfile.h"
#include "platform/settings.h"
#include "print/photoset.h"

#include <QHash>
#include <QMutex>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>
#include <chrono>

namespace xq {
namespace {

// A token file is two short lines; anything larger is not one.
constexpr qint64 kMaxTokenFileBytes = 256;
// 16 random bytes are 128 bits; at 5 bits a character that is 25 full characters and 3 bits left
// over, hence the 26 below.
constexpr int kTokenBytes = 16;
constexpr int kTokenChars = 26; // 128 bits in base 32

// Returns def both when the setting is absent or unreadable and, with a warning, when it lies
// outside low to high inclusive. For example, shareport=0 against 1 to 65535 logs a warning and
// gives 8765.
int settingInRange(const QString &key, int def, int low, int high)
{
    int value = def;
    if (!readSettingInt(key, value))
        return def;
    if (value < low || value > high) {
        logWarning(QStringLiteral("sharing: setting %1=%2 is outside %3 to %4; %5 is used")
                       .arg(key)
                       .arg(value)
                       .arg(low)
                       .arg(high)
                       .arg(def));
        return def;
    }
    return value;
}

// RFC 4648 base 32 without padding: upper-case letters and digits only, so
// the whole address fits the code's compact alphanumeric mode.
QByteArray base32(const QByteArray &bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    QByteArray text;
    quint32 buffer = 0;
    int bits = 0;
    // Bits are kept in the low end of buffer and at most 12 are pending at once, so the bits
    // shifted out of the top of the 32-bit buffer are never read. One byte 0xFF gives (255>>3)&31
    // = 31, then 3 bits are left over.
    for (const char c : bytes) {
        buffer = (buffer << 8) | quint8(c);
        bits += 8;
        while (bits >= 5) {
            text.append(alphabet[(buffer >> (bits - 5)) & 31]);
            bits -= 5;
        }
    }
    // The last 1 to 4 bits are padded with zeros on the right: for 0xFF, (255<<2)&31 = 28. No '='
    // padding is added.
    if (bits > 0)
        text.append(alphabet[(buffer << (5 - bits)) & 31]);
    return text;
}

// The tokens this run made or first saw stamped in the future, with the
// steady time their sharing started. The stamp is part of the key: a token
// file rewritten with another stamp is not the token this run timed.
struct SteadyStarts {
    // Guards started, which shareTokenFor and shareTokenExpired may reach from different threads.
    QMutex mutex;
    QHash<QByteArray, qint64> started;
};

SteadyStarts &steadyStarts()
{
    static SteadyStarts starts;
    return starts;
}

// The key is the token text, a space and the stamp in milliseconds, so the same text with another
// stamp is a different entry.
QByteArray steadyKey(const ShareToken &token)
{
    return token.text + ' ' + QByteArray::number(token.created.toMSecsSinceEpoch());
}

bool isTokenText(const QByteArray &text)
{
    // Anchored at both ends, so only exactly 26 characters from the base-32 alphabet match. A
    // trailing '\r' or space makes the text fail.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z2-7]{%1}$").arg(kTokenChars));
    return pattern.match(QString::fromLatin1(text)).hasMatch();
}

} // namespace

QHostAddress firstNetworkAddress()
{
    QHostAddress v6;
    const auto interfaces = QNetworkInterface::allInterfaces();
    // Returns the first IPv4 address found at once. IPv6 is only a fallback: the first
    // non-link-local one seen is kept until the end of the loop.
    for (const QNetworkInterface &interface : interfaces) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            // Link-local addresses are skipped as well as loopback ones, even on interfaces that
            // are up.
            if (address.isLoopback() || address.isLinkLocal())
                continue;
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                return address;
            if (v6.isNull() && address.protocol() == QAbstractSocket::IPv6Protocol)
                v6 = address;
        }
    }
    return v6;
}

ShareSettings readShareSettings(QString *why)
{
    ShareSettings s;
    s.enabled = readSetting(QStringLiteral("share")).trimmed() == QLatin1String("1");
    // The numeric limits are read and range-checked even when sharing is off. The host is only
    // looked up when it is on.
    s.port = quint16(settingInRange(QStringLiteral("shareport"), 8765, 1, 65535));
    s.maxClients = settingInRange(QStringLiteral("sharemaxclients"), 8, 1, 64);
    s.maxPerClient = settingInRange(QStringLiteral("sharemaxperclient"), 4, 1, 64);
    s.hours = settingInRange(QStringLiteral("sharehours"), 24, 1, 24 * 365);
    if (!s.enabled)
        return s;
    // An address only: a host name would need a look-up that can wait on
    // the network.
    const QString host = readSetting(QStringLiteral("sharehost")).trimmed();
    if (!host.isEmpty()) {
        // why is filled in only when the caller passed one. A bad address or an empty interface
        // list never stops the settings from being returned.
        if (!s.host.setAddress(host) && why)
            *why = QStringLiteral("sharehost=%1 is not an IP address").arg(host);
    } else {
        s.host = firstNetworkAddress();
        if (s.host.isNull() && why)
            *why = QStringLiteral("no network interface is up with an address other than the loopback");
    }
    return s;
}

bool readShareToken(const QString &setPath, ShareToken &token)
{
    QByteArray bytes;
    if (!readRegularFile(setPath + QLatin1String(kShareTokenFile), kMaxTokenFileBytes, bytes))
        return false;
    // The file written by shareTokenFor ends in '\n', so the split gives three parts with an empty
    // last one. Only the first two are used.
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 2 || !isTokenText(lines[0]))
        return false;
    // Only the stamp line is trimmed, so a '\r' from CRLF endings is tolerated there, but not on
    // the token line.
    const QDateTime created = QDateTime::fromString(QString::fromLatin1(lines[1]).trimmed(), Qt::ISODate);
    if (!created.isValid())
        return false;
    token.text = lines[0];
    token.created = created.toUTC();
    return true;
}

bool shareTokenFor(const QString &setPath, ShareToken &token, QString *error)
{
    // An existing valid token is returned as it is, without touching the steady-start record.
    if (readShareToken(setPath, token))
        return true;
    // Four 32-bit words from the system generator fill exactly kTokenBytes bytes.
    std::array<quint32, kTokenBytes / 4> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    token.text = base32(QByteArray(reinterpret_cast<const char *>(words.data()), kTokenBytes));
    const ShareTime now = shareTimeNow();
    // Whole seconds, as the file keeps it, so the stamp read back is this one.
    token.created = QDateTime::fromSecsSinceEpoch(now.wall.toSecsSinceEpoch(), Qt::UTC);
    const QByteArray content = token.text + '\n' + token.created.toString(Qt::ISODate).toLatin1() + '\n';
    // If the write fails, nothing is recorded as started and false is returned. The next call
    // makes a fresh token.
    if (!writeFileAtomically(setPath + QLatin1String(kShareTokenFile), content, error))
        return false;
    SteadyStarts &starts = steadyStarts();
    const QMutexLocker lock(&starts.mutex);
    // Only recorded after the file is written, so this run's steady start belongs to the token now
    // on disk.
    starts.started.insert(steadyKey(token), now.steady);
    return true;
}

ShareTime shareTimeNow()
{
    using namespace std::chrono;
    return {QDateTime::currentDateTimeUtc(), duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()};
}

bool shareTokenExpired(const ShareToken &token, int hours, const ShareTime &now)
{
    // For example, 24 hours gives a limit of 86,400,000 ms. Reaching it exactly counts as expired.
    const qint64 limit = qint64(hours) * 3600 * 1000;
    SteadyStarts &starts = steadyStarts();
    const QMutexLocker lock(&starts.mutex);
    const QByteArray key = steadyKey(token);
    auto started = starts.started.constFind(key);
    // A token stamped after the current wall time is given this moment as its start, so it has 0
    // ms elapsed and is not expired. From then on, this run times it by the steady clock.
    if (started == starts.started.constEnd() && token.created > now.wall)
        started = starts.started.insert(key, now.steady);
    if (started != starts.started.constEnd())
        return now.steady - *started >= limit;
    // The wall-clock path runs only for tokens this run neither made nor saw in the future, so
    // created is not after now.wall here.
    return token.created.msecsTo(now.wall) >= limit;
}

bool isShareableSetName(const QString &name)
{
    // Anchored at both ends: between 1 and 64 characters, none outside the listed classes, so
    // nothing in the name needs escaping in a path.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return pattern.match(name).hasMatch();
}

QString shareUrl(const QHostAddress &host, quint16 port, const QString &setName, const QByteArray &token)
{
    // An IPv6 address is bracketed so the colon before the port can be told from those inside the
    // address.
    const QString hostText =
        host.protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + host.toString() + QLatin1Char(']')
                                                         : host.toString();
    // The set name and token are substituted together in one arg call, so a '%' sequence inside
    // the name is not substituted again.
    return QStringLiteral("http://%1:%2/%3/%4/").arg(hostText).arg(port).arg(setName, QString::fromLatin1(token));
}

} // namespace xq
