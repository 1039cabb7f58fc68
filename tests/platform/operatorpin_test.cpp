/*
 * Checks the operator PIN store through its free functions: which PINs are valid, the salted
 * PBKDF2 form kept in the settings, what start-up does to PINs in the clear, to hashes and to
 * damaged values, the lockout after wrong tries, and when the operator controls are shown. The
 * fixture installs a scripted clock that reads its `now` field. Before each test it clears the
 * PIN, the kiosk setting, the kiosk option and the lock count, so every test starts with no PIN
 * and no lock. Log checks look only at the text logged after a saved length.
 */
#include "logtext.h"
#include "testsupport.h"

#include "platform/kiosk.h"
#include "platform/operatorpin.h"
#include "platform/settings.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace xq;
using namespace xq::test;

namespace {

// The settings key that holds the PIN's stored form; tests write it directly to plant hashes, PINs
// in the clear and damaged forms.
const QString kKey = QStringLiteral("operatorpin");

class OperatorPin : public ::testing::Test {
protected:
    void SetUp() override
    {
        setClock(std::make_unique<test::ScriptedClock>(&now));
        resetOperatorPinLock();
        writeSetting(kKey, QString());
        writeSetting(QStringLiteral("kiosk"), QString());
        setKioskOption(false);
    }
    // Restores the real clock and clears the lock, the PIN and the kiosk option so no later test
    // inherits them; the kiosk setting is cleared by the test that writes it.
    void TearDown() override
    {
        setClock(nullptr);
        resetOperatorPinLock();
        writeSetting(kKey, QString());
        setKioskOption(false);
    }

    // The scripted clock reads this field, so a test moves time by adding to it; lock times come
    // out in the same unit, 60000 for a minute.
    qint64 now = 1000;
};

// Only 4 to 12 ASCII digits pass: full-width digits, a leading space and a sign are refused, and
// leading zeros are allowed, so "0000" is valid.
TEST(OperatorPinShape, FourToTwelveDigitsOnly)
{
    const struct {
        const char *pin;
        bool valid;
    } cases[] = {
        {"", false},          {"123", false},          {"1234", true},  {"123456789012", true},
        {"1234567890123", false}, {"12a4", false},     {" 1234", false}, {"１２３４", false},
        {"-1234", false},     {"0000", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(validOperatorPin(QString::fromUtf8(c.pin)), c.valid) << c.pin;
}

TEST_F(OperatorPin, TheStoredFormIsASaltedHashThatOnlyTheRightPinMatches)
{
    const QString stored = hashOperatorPin(QStringLiteral("80417263"));
    // The stored form has four fields separated by dollar signs: the scheme, a decimal round
    // count, a base64 salt and a base64 digest, each of fixed length.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^pbkdf2-sha256\\$\\d+\\$[A-Za-z0-9+/=]{24}\\$[A-Za-z0-9+/=]{44}$"))
                    .match(stored)
                    .hasMatch())
        << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("80417263")));
    // Hashing the same PIN twice gives different strings, so a match must recompute the digest
    // with the salt read from the stored form.
    EXPECT_NE(hashOperatorPin(QStringLiteral("80417263")), stored) << "each hash has a salt of its own";
    EXPECT_TRUE(operatorPinMatches(stored, QStringLiteral("80417263")));
    // A PIN one digit off, one digit short, one digit long, empty or with two digits swapped is
    // refused, so the whole PIN is compared, not a prefix.
    for (const char *wrong : {"80417262", "8041726", "804172630", "", "08417263"})
        EXPECT_FALSE(operatorPinMatches(stored, QString::fromLatin1(wrong))) << wrong;

    // setOperatorPin writes the hash into the settings and an empty string removes it;
    // operatorPinSet reports either state.
    ASSERT_TRUE(setOperatorPin(QStringLiteral("2468")));
    EXPECT_TRUE(readSetting(kKey).startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(operatorPinSet());
    EXPECT_EQ(checkOperatorPin(QStringLiteral("2468")), PinCheck::Right);
    ASSERT_TRUE(setOperatorPin(QString()));
    EXPECT_FALSE(operatorPinSet());
}

// Hashes stored by earlier versions, with fewer rounds than a new hash gets,
// still let their PIN in (forms made by another PBKDF2 implementation).
TEST_F(OperatorPin, HashesWithTheirOwnRoundCountStillMatch)
{
    const struct {
        const char *stored;
        const char *pin;
    } kept[] = {
        {"pbkdf2-sha256$20000$AAECAwQFBgcICQoLDA0ODw==$h0MGIi0q5Yg6v8canuFhgJi3oz+VBM6j4iE3OcidUnU=", "2468"},
        {"pbkdf2-sha256$1000$Dw4NDAsKCQgHBgUEAwIBAA==$edGGOX4f/l9hgpn6+xotYT2+mxFeq1jo+X2Rbw7OMGw=", "80417263"},
    };
    for (const auto &k : kept) {
        writeSetting(kKey, QString::fromLatin1(k.stored));
        // The start-up step runs to show that it leaves a well-formed hash alone; the checks then
        // use the round count in the stored form, not the one a new hash gets.
        hashClearOperatorPin();
        EXPECT_EQ(readSetting(kKey), QString::fromLatin1(k.stored)) << "a valid hash is left as it is";
        EXPECT_EQ(checkOperatorPin(QString::fromLatin1(k.pin)), PinCheck::Right) << k.stored;
        EXPECT_EQ(checkOperatorPin(QStringLiteral("1357")), PinCheck::Wrong) << k.stored;
    }
    // Field 1 of a fresh hash is its round count.
    EXPECT_NE(hashOperatorPin(QStringLiteral("2468")).split(QLatin1Char('$')).value(1), QStringLiteral("20000"))
        << "new hashes cost more";
}

// Damaged forms are no PIN anyone can type: each refuses the PIN it was
// made from (or that it spells), and says so in the log.
TEST_F(OperatorPin, ADamagedStoredFormRefusesEveryPinAndIsLogged)
{
    // The good form is split into its four fields; form() rebuilds it with one field replaced, so
    // each damaged case differs from a working hash in one place.
    const QStringList good = hashOperatorPin(QStringLiteral("2468")).split(QLatin1Char('$'));
    const auto form = [&](int part, const QString &value) {
        QStringList parts = good;
        parts[part] = value;
        return parts.join(QLatin1Char('$'));
    };
    // Besides the forms with one bad field, the list has a form missing its last field, one with
    // an extra empty field, and two strings that are neither a hash nor a valid PIN in the clear,
    // so start-up cannot hash them.
    const QString damaged[] = {
        form(0, QStringLiteral("sha1")),
        form(1, QStringLiteral("0")),
        form(1, QStringLiteral("99999999999")), // would hold the screen for hours
        form(1, QStringLiteral("x")),
        form(2, QStringLiteral("!!!")),
        form(3, good[3].left(20)),
        good.mid(0, 3).join(QLatin1Char('$')),
        good.join(QLatin1Char('$')) + QStringLiteral("$"),
        QStringLiteral("123"),     // too short to be a PIN in the clear
        QStringLiteral("24a68"),
    };
    for (const QString &stored : damaged) {
        writeSetting(kKey, stored);
        hashClearOperatorPin();
        EXPECT_EQ(readSetting(kKey), stored) << "left for the operator to see";
        // A damaged value still counts as a set PIN; it does not read as no PIN.
        EXPECT_TRUE(operatorPinSet());
        const qsizetype logged = logText().size();
        // Each form makes two wrong checks. Without this reset the third wrong check would come
        // from the next form and answer Locked instead of Wrong.
        resetOperatorPinLock();
        EXPECT_EQ(checkOperatorPin(QStringLiteral("2468")), PinCheck::Wrong) << stored.toStdString();
        // "123" is what the short clear-text case spells, so it must be refused too.
        EXPECT_EQ(checkOperatorPin(QStringLiteral("123")), PinCheck::Wrong) << stored.toStdString();
        EXPECT_TRUE(logText().mid(logged).contains("operatorpin in the settings is damaged")) << stored.toStdString();
    }
}

TEST_F(OperatorPin, APinWrittenInTheClearIsReplacedByItsHashAtStart)
{
    // The spaces around the PIN are dropped before hashing: the result matches "97531".
    writeSetting(kKey, QStringLiteral(" 97531 "));
    const qsizetype logged = logText().size();
    hashClearOperatorPin();
    const QString stored = readSetting(kKey);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$"))) << stored.toStdString();
    EXPECT_TRUE(operatorPinMatches(stored, QStringLiteral("97531")));
    const QByteArray log = logText().mid(logged);
    EXPECT_TRUE(log.contains("written in the clear")) << log.constData();
    // The log reports that a PIN was found in the clear but never repeats its digits.
    EXPECT_FALSE(log.contains("97531"));

    hashClearOperatorPin();
    EXPECT_EQ(readSetting(kKey), stored) << "a hash stays as it is";
}

TEST_F(OperatorPin, ThreeWrongPinsInARowLockEveryCheckForAMinute)
{
    // Trace: 1111 and 2222 count two wrong tries, 2468 resets the count, and 3333 and 4444 count
    // two again, so the lock is never reached.
    ASSERT_TRUE(setOperatorPin(QStringLiteral("2468")));
    // A right PIN in between starts the count again.
    for (const char *pin : {"1111", "2222", "2468", "3333", "4444"})
        checkOperatorPin(QString::fromLatin1(pin));
    EXPECT_EQ(operatorPinLockLeft(), 0);
    EXPECT_EQ(checkOperatorPin(QStringLiteral("2468")), PinCheck::Right);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(checkOperatorPin(QStringLiteral("1357")), PinCheck::Wrong);
    // The third wrong try at now = 1000 locks the checks until 61000, so 60000 is left. After
    // 59999 more, 1 is left and even the right PIN answers Locked; one more and the lock is gone.
    EXPECT_EQ(operatorPinLockLeft(), 60000);
    now += 59999;
    EXPECT_EQ(checkOperatorPin(QStringLiteral("2468")), PinCheck::Locked) << "even the right one";
    EXPECT_EQ(operatorPinLockLeft(), 1);
    now += 1;
    EXPECT_EQ(operatorPinLockLeft(), 0);
    // Open again, with three fresh tries.
    EXPECT_EQ(checkOperatorPin(QStringLiteral("1357")), PinCheck::Wrong);
    // A second wrong try still answers Wrong and the right PIN then passes, so the count restarted
    // at zero when the lock ended.
    EXPECT_EQ(checkOperatorPin(QStringLiteral("1357")), PinCheck::Wrong);
    EXPECT_EQ(checkOperatorPin(QStringLiteral("2468")), PinCheck::Right);
}

TEST_F(OperatorPin, OperatorControlsAreHiddenOnlyInAKioskWithoutPin)
{
    // Only the kiosk-without-PIN row hides the controls; a PIN shows them even in a kiosk.
    const struct {
        bool kiosk, pin, shown;
    } cases[] = {{false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
    for (const auto &c : cases) {
        setKioskOption(c.kiosk);
        ASSERT_TRUE(setOperatorPin(c.pin ? QStringLiteral("2468") : QString()));
        EXPECT_EQ(operatorControlsShown(), c.shown) << c.kiosk << c.pin;
    }
    // The settings' switch counts as the command line's does.
    setKioskOption(false);
    // With the command-line option off, the kiosk switch in the settings alone hides the controls
    // when no PIN is set.
    writeSetting(QStringLiteral("kiosk"), QStringLiteral("1"));
    setOperatorPin(QString());
    EXPECT_FALSE(operatorControlsShown());
    // TearDown does not clear this setting, so the test clears it here.
    writeSetting(QStringLiteral("kiosk"), QString());
}

} // namespace
