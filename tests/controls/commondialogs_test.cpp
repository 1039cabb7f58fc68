#include "controls/commondialogs.h"
#include "controls/filedialog.h"

#include "testsupport.h"

#include <QApplication>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace xq {
namespace {

class PictureDialogs : public testing::Test {
protected:
    test::TempProgramFolder programFolder;
    test::ScriptedSeams seams;
    QTemporaryDir pictures;
};

TEST_F(PictureDialogs, FolderIsMadeUsableAndWrittenBackToTheCaller)
{
    QDir(pictures.path()).mkdir(QStringLiteral(".hidden"));
    QFile file(pictures.filePath(QStringLiteral("shot.bmp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString existing = pictures.path();
    const QString home = programFolder.path();
    const struct {
        QString given, expected;
    } cases[] = {
        {existing, existing + "/"},
        {existing + "/", existing + "/"},
        {"  " + existing + "  ", existing + "/"},
        {existing + "/.hidden", existing + "/.hidden/"},
        {existing + "/missing", home},
        {existing + "/shot.bmp", home}, // a file is no folder
        {QString(), home},
        {"   ", home},
    };
    for (const auto &c : cases) {
        QString folder = c.given;
        // Cancelled: empty text, but the folder stays as the rule made it.
        EXPECT_EQ(ShowOpenDialog(nullptr, "t", folder, "*.bmp|*.bmp"), QString()) << c.given.toStdString();
        EXPECT_EQ(folder, c.expected) << c.given.toStdString();
        EXPECT_EQ(seams.prompts->fileQuestions.back().folder, c.expected);
    }
    QString folder = existing;
    EXPECT_EQ(ShowSaveDialog(nullptr, "t", folder, "*.bmp|*.bmp"), QString());
    EXPECT_EQ(folder, existing + "/");
}

TEST_F(PictureDialogs, AskTheRightDialogAndReturnTheChosenPath)
{
    seams.prompts->fileAnswers = {"/somewhere/a.jpg", "/else/b.bmp"};
    QString folder = pictures.path();
    EXPECT_EQ(ShowOpenDialog(nullptr, "选择合成用的数码相片", folder, "*.bmp;*.jpg|*.bmp;*.jpg"), "/somewhere/a.jpg");
    EXPECT_EQ(ShowSaveDialog(nullptr, "请选择路径保存大头贴", folder, "  "), "/else/b.bmp");

    const auto &asked = seams.prompts->fileQuestions;
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_FALSE(asked[0].save);
    EXPECT_EQ(asked[0].title, "选择合成用的数码相片");
    EXPECT_EQ(asked[0].filter, "*.bmp;*.jpg|*.bmp;*.jpg");
    EXPECT_TRUE(asked[1].save);
    EXPECT_FALSE(asked[1].confirmOverwrite); // the print screen decides about existing files
    EXPECT_EQ(asked[1].filter, "*.*|*.*");   // an empty filter lists every file
}

// Whichever save dialog is asked, a path that would replace one of the
// studio's own files (also through a link) comes back empty after a message;
// an open dialog may choose it, reading harms nothing.
TEST_F(PictureDialogs, SavingOverTheStudiosOwnFilesIsRefused)
{
    const QString database = programFolder.file("dttMB.dat");
    QFile file(database);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString link = pictures.filePath("sheet.bmp");
    ASSERT_TRUE(QFile::link(database, link));
    QString (*const saveDialogs[])() = {
        [] {
            QString folder;
            return ShowSaveDialog(nullptr, "t", folder, "*.bmp|*.bmp");
        },
        [] { return FileDialog(true, "t", "*.*|*.*", QString()); },
    };
    for (const QString &path : {database, link}) {
        for (const auto ask : saveDialogs) {
            SCOPED_TRACE(path.toStdString());
            seams.messages.clear();
            seams.prompts->fileAnswers = {path};
            EXPECT_EQ(ask(), QString());
            EXPECT_EQ(seams.messages, QStringList{"这是本程序自己的文件，不能用来保存。\r\n请换一个文件夹或文件名。"});
        }
        seams.prompts->fileAnswers = {path};
        QString folder;
        EXPECT_EQ(ShowOpenDialog(nullptr, "t", folder, "*.bmp|*.bmp"), path);
    }
}

TEST(DialogFilters, PairsBecomeNamedPatternLists)
{
    const struct {
        const char *filter;
        QStringList expected;
    } cases[] = {
        {"*.bmp|*.bmp", {"*.bmp (*.bmp)"}},
        {"*.bmp;*.jpg|*.bmp;*.jpg", {"*.bmp;*.jpg (*.bmp *.jpg)"}},
        {"*.aes|*.aes|*.*|*.*", {"*.aes (*.aes)", "*.* (*)"}},
        {"*.*|*.*", {"*.* (*)"}},
        {"", {"*.* (*)"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dialogNameFilters(c.filter), c.expected) << c.filter;
}

// The real dialog (no scripted stand-in) is handed the folder, the filters
// and, for saving, no question about existing files.
TEST(RealPictureDialog, ShowsTheFolderAndFiltersItWasGiven)
{
    test::TempProgramFolder programFolder;
    setPrompts(nullptr);
    QTemporaryDir pictures;
    QString folder = pictures.path();
    QString shownFolder;
    QStringList shownFilters;
    bool asksBeforeReplacing = true;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownFolder = dialog->directory().path();
        shownFilters = dialog->nameFilters();
        asksBeforeReplacing = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        dialog->reject();
    });
    EXPECT_EQ(ShowSaveDialog(nullptr, "t", folder, "*.bmp|*.bmp"), QString());
    EXPECT_EQ(shownFolder, pictures.path());
    EXPECT_EQ(shownFilters, QStringList{"*.bmp (*.bmp)"});
    EXPECT_FALSE(asksBeforeReplacing);
}

// Qt's own open dialog offers no rename, delete or new folder: choosing a
// photo is no occasion to change the folder.
TEST(RealPictureDialog, OpenDialogChangesNoFiles)
{
    test::TempProgramFolder programFolder;
    setPrompts(nullptr);
    QTemporaryDir pictures;
    QString folder = pictures.path();
    bool readOnly = false;
    QStringList enabledActions; // or not found
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        readOnly = dialog->testOption(QFileDialog::ReadOnly);
        // The context menu's new folder follows the button.
        for (const char *name : {"qt_rename_action", "qt_delete_action", "newFolderButton"})
            if (const auto *control = dialog->findChild<QObject *>(QLatin1String(name));
                !control || control->property("enabled").toBool())
                enabledActions << QLatin1String(name);
        dialog->reject();
    });
    EXPECT_EQ(ShowOpenDialog(nullptr, "t", folder, "*.bmp|*.bmp"), QString());
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(enabledActions.isEmpty()) << enabledActions.join(' ').toStdString();
}

// The font choice is kept for the whole run, so its story is one test.
TEST(FontDialog, KeepsTheLastConfirmedChoice)
{
    test::ScriptedSeams seams;
    seams.prompts->fontAnswers = {std::nullopt};
    EXPECT_EQ(ShowFontDialog(nullptr).Name, QString()); // cancelled before any choice

    QFont chosen(QStringLiteral("DejaVu Serif"));
    chosen.setPointSizeF(14.5); // reported in whole points, halves to even
    chosen.setBold(true);
    chosen.setItalic(true);
    chosen.setUnderline(true);
    seams.prompts->fontAnswers = {chosen, std::nullopt};
    const FontChoice first = ShowFontDialog(nullptr);
    EXPECT_EQ(first.Name, "DejaVu Serif");
    EXPECT_EQ(first.Size, 14);
    EXPECT_TRUE(first.Bold);
    EXPECT_TRUE(first.Italic);
    EXPECT_TRUE(first.Underline);
    EXPECT_FALSE(first.Strikeout);

    const FontChoice afterCancel = ShowFontDialog(nullptr);
    EXPECT_EQ(afterCancel.Name, first.Name);
    EXPECT_EQ(afterCancel.Size, first.Size);
    EXPECT_EQ(afterCancel.Bold, first.Bold);
    // The second dialog started from the first choice, bold not carried over.
    const QFont offered = seams.prompts->fontsOffered.back();
    EXPECT_EQ(offered.family(), "DejaVu Serif");
    EXPECT_EQ(offered.pointSize(), 14);
    EXPECT_TRUE(offered.italic());
    EXPECT_FALSE(offered.bold());
}

TEST(ColorDialog, GivesTheWindowsValueOrMinusOneOnCancel)
{
    test::ScriptedSeams seams;
    seams.prompts->colorAnswers = {QColor(166, 202, 240), QColor()};
    EXPECT_EQ(ShowColorDialog(), 0xF0CAA6);
    EXPECT_EQ(ShowColorDialog(nullptr, 0x0000FF, 0xFFFFFF), -1);
    EXPECT_EQ(seams.prompts->colorsOffered, (QList<QColor>{Qt::black, Qt::red}));
    EXPECT_EQ(seams.prompts->customColorsOffered, (QList<QColor>{Qt::black, Qt::white}));
}

} // namespace
} // namespace xq
