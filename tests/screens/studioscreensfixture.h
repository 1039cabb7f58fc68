#pragma once
#include "templatefixture.h"
#include "testsupport.h"

#include "apps/xingqu/studioscreens.h"
#include "compose/frmxqpai.h"
#include "frames/photosetfolder.h"
#include "platform/printer.h"
#include "print/photoset.h"
#include "shell/appstate.h"
#include "shell/screens.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace xq::test {

// xingqu's screens on a program folder with one two-slot template (id 5) and
// one frame category, printing into a file, without a camera.
class StudioScreens : public ::testing::Test {
public:
    void SetUp() override
    {
        qputenv("XQPAI_CAMERA", "none");
        resetAppState();
        appState().SkinId = QStringLiteral("101");
        writeTemplateDatabase(folder.path(), {{5, {QRect(8, 123, 312, 234), QRect(320, 123, 312, 234)}}});
        QDir(folder.path()).mkpath(QStringLiteral("bkg/flowers"));
        QDir(folder.path()).mkpath(QStringLiteral("photo"));
        QImage frame(64, 48, QImage::Format_RGB32);
        frame.fill(Qt::darkGreen);
        frame.save(folder.file(QStringLiteral("bkg/flowers/f01.bmp")), "BMP");
        setPrinter(makePdfPrinter(folder.file(QStringLiteral("out.pdf"))));
        beforeMainScreen();
        registerTemplateScreens();
        registerFrameScreens();
        registerPrintScreen();
        main = std::make_unique<frmXqpai>();
        setMainScreen(main.get());
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    void TearDown() override
    {
        closeWindowsExcept(main.get());
        setMainScreen(nullptr);
        setPrinter(nullptr);
    }

    QWidget *open(ScreenId id)
    {
        QWidget *screen = showScreen(id);
        main->hide();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen));
        return screen;
    }

    // The main screen as the frame selection's OK leaves it: a template, a
    // fresh set folder with its psinfo.dat, the counter at 1 of 2.
    void startShooting()
    {
        AppState &state = appState();
        state.CurTemplateId = 5;
        state.SlotCount = 2;
        state.BrowseOnly = false;
        state.SlotFrameFiles = QStringList(2, folder.file(QStringLiteral("bkg/flowers/f01.bmp")));
        state.PhotoSetPath = CreatePhotoSetFolder(folder.file(QStringLiteral("photo")), QDateTime::currentDateTime());
        ASSERT_FALSE(state.PhotoSetPath.isEmpty());
        ASSERT_TRUE(WritePsInfo(state.PhotoSetPath, 5, state.SlotFrameFiles));
        main->readyForShooting(2);
        main->activate();
    }

    // The first `count` shots of the set on disk, as shooting leaves them.
    void writeShots(int count)
    {
        for (int slot = 0; slot < count; ++slot) {
            QImage shot(640, 480, QImage::Format_RGB32);
            shot.fill(slot ? Qt::blue : Qt::red);
            ASSERT_TRUE(shot.save(shotFile(appState().PhotoSetPath, slot), "BMP"));
        }
    }

    TempProgramFolder folder;
    ScriptedSeams seams;
    std::unique_ptr<frmXqpai> main;

protected:
    // Seams and settings a fixture needs in place before the screens exist.
    virtual void beforeMainScreen() {}
};

} // namespace xq::test
