#include "platform/settings.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test program runs on the offscreen platform with settings and log
// folders of its own, so it never reads or changes the user's files.
int main(int argc, char **argv)
{
    QTemporaryDir config, state;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
    // No test reaches the outside network: the main screen's banner starts
    // switched off, and the banner tests point it at a server of their own.
    xq::writeSetting(QStringLiteral("adurl"), QString());
    // Tests that need a real display ask for xcb; without one they skip.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariable("DISPLAY").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
