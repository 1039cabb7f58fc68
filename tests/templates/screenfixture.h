#pragma once
#include "testsupport.h"

#include "apps/xingqu/studioscreens.h"
#include "shell/appstate.h"
#include "shell/screens.h"
#include "templates/templatebrowser.h"

#include <QLabel>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace xq::test {

// Stands in for the main screen and notes the template chosen when it shows.
class MainStandIn : public QWidget {
public:
    int shownWithTemplate = -1;

protected:
    void showEvent(QShowEvent *) override { shownWithTemplate = appState().CurTemplateId; }
};

// The template screens registered, a stand-in main screen and scripted
// seams, in a program folder of the test's own.
class TemplateScreenFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAppState();
        registerTemplateScreens();
        setMainScreen(&main);
    }
    void TearDown() override
    {
        setMainScreen(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <class Screen> Screen *open(ScreenId id)
    {
        auto *screen = qobject_cast<Screen *>(showScreen(id));
        EXPECT_TRUE(screen);
        return screen;
    }

    // Clicks a button and lets a closing screen go.
    static void click(QWidget *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QList<QRect> slotsShown(const TemplateBrowser &browser)
    {
        QList<QRect> shown;
        for (const QLabel *image : browser.imgXK)
            shown.append(image->geometry());
        return shown;
    }

    TempProgramFolder folder;
    ScriptedSeams seams;
    MainStandIn main;
};

} // namespace xq::test
