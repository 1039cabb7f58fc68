#include "platform/operatorpin.h"

#include "platform/clock.h"
#include "platform/kiosk.h"
#include "platform/log.h"
#include "platform/settings.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <array>

namespace xq {
namespace {

const QString kKey = QStringLiteral("operatorpin");
const QString kScheme = QStringLiteral("pbkdf2-sha256");
// As many rounds as a check can take in about a tenth of a second on a
// booth's processor (bench/platform measures it: some 530,000 rounds a
// second). Each stored hash carries its own count, so hashes made with a
// smaller one still match. A PIN of a few digits is found from its hash in
// minutes whatever the count: the lock after three wrong PINs, and the
// settings file only the booth's user can read, are what protect it.
constexpr int kIterations = 50000;
// A stored count beyond this is damage, not a choice: checking would freeze
// the screen.
constexpr int kMostIterations = 2000000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr int kWrongBeforeLock = 3;
constexpr qint64 kLockMs = 60 * 1000;

struct StoredPin {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parse(const QString &stored, StoredPin &pin)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    pin.iterations = parts[1].toInt(&ok);
    if (!ok || pin.iterations < 1 || pin.iterations > kMostIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.size() < 8 || salt.decoded.size() > 64 || hash.decoded.size() != kHashBytes)
        return false;
    pin.salt = salt.decoded;
    pin.hash = hash.decoded;
    return true;
}

QByteArray derive(const QString &pin, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, pin.toUtf8(), salt, iterations,
                                              kHashBytes);
}

// Every byte is looked at, whatever the first difference.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QString storedPin()
{
    return readSetting(kKey).trimmed();
}

struct LockState {
    int wrong = 0;
    qint64 lockedUntil = 0;
    bool locked = false;
};

LockState &lockState()
{
    static LockState state;
    return state;
}

} // namespace

bool validOperatorPin(const QString &pin)
{
    if (pin.size() < 4 || pin.size() > 12)
        return false;
    for (QChar c : pin)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString hashOperatorPin(const QString &pin)
{
    std::array<quint32, kSaltBytes / 4> words;
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray salt(reinterpret_cast<const char *>(words.data()), kSaltBytes);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(kScheme)
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(pin, salt, kIterations).toBase64()));
}

bool operatorPinMatches(const QString &stored, const QString &pin)
{
    StoredPin parsed;
    if (!parse(stored, parsed)) {
        logWarning(QStringLiteral("operatorpin in the settings is damaged: every PIN is refused until "
                                  "\"xqtool pin\" sets a new one"));
        return false;
    }
    return sameBytes(derive(pin, parsed.salt, parsed.iterations), parsed.hash);
}

bool operatorPinSet()
{
    return !storedPin().isEmpty();
}

bool setOperatorPin(const QString &pin)
{
    const QString stored = pin.isEmpty() ? QString() : hashOperatorPin(pin);
    writeSetting(kKey, stored);
    return readSetting(kKey) == stored;
}

void hashClearOperatorPin()
{
    const QString stored = storedPin();
    StoredPin parsed;
    if (stored.isEmpty() || parse(stored, parsed))
        return;
    if (!validOperatorPin(stored)) {
        logWarning(QStringLiteral("operatorpin in the settings is damaged: every PIN is refused until "
                                  "\"xqtool pin\" sets a new one"));
        return;
    }
    if (setOperatorPin(stored))
        logWarning(QStringLiteral("operatorpin was written in the clear: replaced by its hash"));
    else
        logWarning(QStringLiteral("operatorpin was written in the clear and could not be replaced by its hash"));
}

bool operatorControlsShown()
{
    return !kioskMode() || operatorPinSet();
}

qint64 operatorPinLockLeft()
{
    LockState &lock = lockState();
    if (!lock.locked)
        return 0;
    const qint64 left = lock.lockedUntil - clock().milliseconds();
    if (left > 0)
        return left;
    lock = {};
    return 0;
}

PinCheck checkOperatorPin(const QString &pin)
{
    if (operatorPinLockLeft() > 0)
        return PinCheck::Locked;
    LockState &lock = lockState();
    if (operatorPinMatches(storedPin(), pin)) {
        lock.wrong = 0;
        return PinCheck::Right;
    }
    if (++lock.wrong >= kWrongBeforeLock) {
        logWarning(QStringLiteral("three wrong operator PINs in a row: the PIN prompt is locked for a minute"));
        lock.locked = true;
        lock.lockedUntil = clock().milliseconds() + kLockMs;
    }
    return PinCheck::Wrong;
}

void resetOperatorPinLock()
{
    lockState() = {};
}

} // namespace xq
