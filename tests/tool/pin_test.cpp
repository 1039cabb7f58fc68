/*
 * Drives the real xqtool pin command and checks the stored operatorpin setting. Malformed input or
 * arguments must leave the setting unchanged and give a specific message and exit code. A valid
 * PIN must be stored as a pbkdf2-sha256 hash that operatorPinMatches accepts, and the PIN must not
 * appear in the output. --clear must leave no PIN set.
 */
#include "testsupport.h"

#include "platform/operatorpin.h"
#include "platform/settings.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace xq;
using namespace xq::test;

namespace {

// The real xqtool on the test's own settings, `input` on standard input.
ToolRun xqtool(const QStringList &args, const QByteArray &input)
{
    QProcess process;
    // Waits up to 60 seconds for the tool to finish.
    return runXqtool(process, args, input, 60000);
}

// `xqtool pin` stores the hash of a good PIN and refuses anything else with
// a clear message, leaving the PIN there was.
TEST(PinTool, SetsAHashedPinOrSaysWhatIsWrong)
{
    const QString key = QStringLiteral("operatorpin");
    // Sets a known PIN first, so each refusal can be checked against a stored value that must not
    // change.
    ASSERT_TRUE(setOperatorPin(QStringLiteral("1111")));
    const QString before = readSetting(key);
    const struct {
        QStringList args;
        QByteArray input;
        int exitCode;
        const char *message;
    } refusals[] = {
        {{QStringLiteral("pin")}, "", 1, "xqtool: no PIN on standard input"},
        {{QStringLiteral("pin")}, "12a4\n", 1, "xqtool: a PIN has digits only"},
        {{QStringLiteral("pin")}, "123\n", 1, "xqtool: a PIN has 4 to 12 digits"},
        {{QStringLiteral("pin")}, "1234567890123\n", 1, "xqtool: a PIN has 4 to 12 digits"},
        {{QStringLiteral("pin"), QStringLiteral("2468")}, "", 2, "usage: xqtool pin [--clear]"},
        {{QStringLiteral("pin"), QStringLiteral("--clear"), QStringLiteral("x")}, "", 2, "usage: xqtool pin"},
    };
    // Bad input (empty, a non-digit, 3 or 13 digits) exits with 1, and wrong arguments exit with 2
    // and print the usage text.
    for (const auto &r : refusals) {
        const ToolRun run = xqtool(r.args, r.input);
        EXPECT_EQ(run.exitCode, r.exitCode) << r.input.constData();
        EXPECT_TRUE(run.err.contains(QLatin1String(r.message))) << run.err.toStdString();
        EXPECT_EQ(readSetting(key), before);
    }

    ToolRun run = xqtool({QStringLiteral("pin")}, "24681357\n");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString stored = readSetting(key);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$"))) << stored.toStdString();
    EXPECT_TRUE(operatorPinMatches(stored, QStringLiteral("24681357")));
    // The PIN must not be echoed on either stream.
    EXPECT_FALSE(run.out.contains(QStringLiteral("24681357")) || run.err.contains(QStringLiteral("24681357")));

    run = xqtool({QStringLiteral("pin"), QStringLiteral("--clear")}, "");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(operatorPinSet());
}

} // namespace
