#pragma once
// The main screen on a program folder of its own: no camera, skin 101, no
// self-timer delay, every prompt and sound scripted. A test adds its own
// settings and seams in SetUp before it opens the screen.
#include "compose/frmxqpai.h"
#include "platform/settings.h"
#include "shell/appstate.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace xq::test {

class MainScreenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XQPAI_CAMERA", "none");
        resetAppState();
        appState().SkinId = QStringLiteral("101");
        writeSetting(QStringLiteral("delay"), QStringLiteral("0"));
    }

    void openScreen() { screen = std::make_unique<frmXqpai>(); }

    TempProgramFolder folder;
    ScriptedSeams seams;
    std::unique_ptr<frmXqpai> screen;
};

} // namespace xq::test
