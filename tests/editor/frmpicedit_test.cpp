#include "editor/frmpicedit.h"

#include "controls/colorbutton.h"
#include "controls/lqcommand.h"
#include "editor/photosurface.h"
#include "platform/fonts.h"
#include "platform/log.h"
#include "testsupport.h"

#include <QComboBox>
#include <functional>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace xq {
namespace {

const QColor PhotoGrey(90, 90, 90);

// An editor open on a plain grey shot of the given size in a fresh program folder.
class Editor : public testing::Test {
protected:
    void open(QSize size = {640, 480})
    {
        QImage shot(size, QImage::Format_RGB32);
        shot.fill(PhotoGrey);
        ASSERT_TRUE(shot.save(shotFile, "BMP"));
        original = readShot();
        editor = std::make_unique<frmPicEdit>(nullptr, shotFile);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }

    QByteArray readShot() const
    {
        QFile file(shotFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Mouse input in photo pixels, through the editor's window as the
    // platform delivers it.
    QPoint inWindow(QPoint photo) const { return editor->surface->mapTo(editor.get(), photo); }
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
    {
        QWindow *window = editor->windowHandle();
        QTest::mousePress(window, button, {}, inWindow(from));
        QTest::mouseMove(window, inWindow(to));
        QTest::mouseRelease(window, button, {}, inWindow(to));
    }

    // Writes a caption through the input box and places it at `at` (photo pixels).
    void addCaption(const QString &text, QPoint at = {100, 100})
    {
        seams.prompts->inputAnswers.push_back(text);
        emit editor->cmdAddWord->Click();
        editor->picWord->move(at);
    }

    // Pixels of the photo that differ from the grey shot, by colour.
    QMap<QRgb, int> changedColours(const QImage &image, const QRect &area) const
    {
        QMap<QRgb, int> colours;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) != PhotoGrey)
                    ++colours[image.pixel(x, y)];
        return colours;
    }
    int changedCount(const QImage &image, const QRect &area) const
    {
        int n = 0;
        for (int count : changedColours(image, area))
            n += count;
        return n;
    }

    test::TempProgramFolder folder;
    test::ScriptedSeams seams;
    QString shotFile = folder.file("1.bmp");
    QByteArray original;
    std::unique_ptr<frmPicEdit> editor;
};

TEST_F(Editor, SmallPhotoIsCentredAndLargeOneScrolls)
{
    open({200, 100});
    EXPECT_TRUE(editor->cmdCancel->hasFocus());
    // The photo and its border, at the view's centre.
    EXPECT_EQ(QRect(editor->picPaper->mapTo(editor.get(), QPoint()), editor->picPaper->size()),
              QRect(246, 214, 204, 104));
    EXPECT_FALSE(editor->vscHeight->isEnabled());
    EXPECT_FALSE(editor->hscWidth->isEnabled());

    open({1000, 700});
    EXPECT_EQ(editor->picPaper->pos(), QPoint(0, 0));
    ASSERT_TRUE(editor->vscHeight->isEnabled());
    ASSERT_TRUE(editor->hscWidth->isEnabled());
    EXPECT_EQ(editor->vscHeight->maximum(), 704 - editor->picView->height());
    EXPECT_EQ(editor->hscWidth->maximum(), 1004 - editor->picView->width());
    editor->vscHeight->setValue(editor->vscHeight->maximum());
    editor->hscWidth->setValue(100);
    EXPECT_EQ(editor->picPaper->pos(), QPoint(-100, -editor->vscHeight->maximum()));
    EXPECT_EQ(editor->surface->size(), QSize(1000, 700)); // drawn at its own pixels
}

// The whole photo can be seen, its border included: a shot as the camera
// takes it fits the view without scrolling, a larger photo scrolls to each
// of its edges, and the scroll bars lie beside the view, never over it.
TEST_F(Editor, WholePhotoIsVisibleBesideTheScrollBars)
{
    const struct {
        QSize photo;
        bool across, down; // whether it scrolls that way
    } cases[] = {{{640, 480}, false, false}, {{200, 100}, false, false}, {{1000, 700}, true, true},
                 {{641, 300}, true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.photo.width() << "x" << c.photo.height());
        open(c.photo);
        const QRect view = editor->picView->geometry();
        EXPECT_FALSE(editor->hscWidth->geometry().intersects(view)) << "a scroll bar over the photo";
        EXPECT_FALSE(editor->vscHeight->geometry().intersects(view)) << "a scroll bar over the photo";
        EXPECT_EQ(editor->hscWidth->isEnabled(), c.across);
        EXPECT_EQ(editor->vscHeight->isEnabled(), c.down);
        EXPECT_FALSE(editor->vscHeight->geometry().intersects(editor->hscWidth->geometry()));
        // Scrolled to its far end, the photo's last row and column show.
        editor->vscHeight->setValue(editor->vscHeight->maximum());
        editor->hscWidth->setValue(editor->hscWidth->maximum());
        const QRect paper(editor->picPaper->mapTo(editor.get(), QPoint()), editor->picPaper->size());
        const QRect seen = paper & view;
        EXPECT_EQ(seen.bottomRight(), paper.bottomRight());
        if (!c.across && !c.down) {
            EXPECT_EQ(seen, paper);
        }
        // The shot's pixels lie where the layout puts the view's 640 x 480.
        if (c.photo == QSize(640, 480)) {
            EXPECT_EQ(editor->surface->mapTo(editor.get(), QPoint()), QPoint(28, 26));
        }
    }
}

// The editor's image buttons, unlike the other screens', carry bold captions.
TEST_F(Editor, ButtonCaptionsAreBold14PointSongti)
{
    open();
    const QFont expected = uiFont(QStringLiteral("宋体"), 14.25, true);
    for (LQCommand *button : {editor->cmdPaint, editor->cmdRestore, editor->cmdFont, editor->cmdForeColor,
                              editor->cmdAddWord, editor->cmdOK, editor->cmdCancel}) {
        const QFont caption = button->findChild<QLabel *>()->font();
        EXPECT_TRUE(caption.bold()) << button->caption().toStdString();
        EXPECT_EQ(caption.pointSizeF(), 14.25) << button->caption().toStdString();
        EXPECT_EQ(caption.family(), expected.family()) << button->caption().toStdString();
    }
}

TEST_F(Editor, StampedCaptionIsOnlyItsLettersAndItsColourBecomesThePen)
{
    open();
    seams.prompts->colorAnswers = {QColor(255, 0, 0)};
    emit editor->cmdForeColor->Click();
    addCaption(QStringLiteral("星趣 Hi"));
    ASSERT_TRUE(editor->picWord->isVisible());
    const QRect box = editor->picWord->geometry();
    EXPECT_TRUE(editor->TextPending);
    EXPECT_EQ(seams.prompts->inputPrompts, QStringList{"请输入想加入的文字:"});

    QTest::mouseDClick(editor->picWord, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(editor->picWord->isVisible());
    EXPECT_FALSE(editor->TextPending);
    const QImage photo = editor->surface->image();
    // Letters in red, their edges blended into the photo; no light grey box.
    const QMap<QRgb, int> inBox = changedColours(photo, box);
    EXPECT_GT(inBox.value(qRgb(255, 0, 0)), 0);
    for (QRgb pixel : inBox.keys())
        EXPECT_TRUE(qRed(pixel) > qGreen(pixel) && qGreen(pixel) == qBlue(pixel)) << std::hex << pixel;
    EXPECT_EQ(changedCount(photo, photo.rect()), changedCount(photo, box)); // nothing outside

    // Lines painted afterwards are red until the colour button picks another.
    emit editor->cmdPaint->Click();
    drag({100, 300}, {300, 300});
    EXPECT_EQ(changedColours(editor->surface->image(), {100, 298, 200, 5}).keys(),
              QList<QRgb>{qRgb(255, 0, 0)});
    editor->ColorButton1->setSelectedColor(0xFF0000);
    emit editor->ColorButton1->ColorPicked();
    drag({100, 350}, {300, 350});
    EXPECT_EQ(changedColours(editor->surface->image(), {100, 348, 200, 5}).keys(), QList<QRgb>{qRgb(0, 0, 255)});
}

TEST_F(Editor, ChosenFontIsUsedForTheNextCaption)
{
    open();
    addCaption("Hi");
    const QSize plain = editor->picWord->size();
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPointSize(40);
    seams.prompts->fontAnswers = {big};
    emit editor->cmdFont->Click();
    addCaption("Hi");
    EXPECT_EQ(editor->picWord->font().pointSize(), 40);
    EXPECT_GT(editor->picWord->height(), 2 * plain.height());
}

TEST_F(Editor, CaptionBoxFollowsThePointerAndStaysOnThePhoto)
{
    open({400, 300});
    addCaption("Hi", {50, 50});
    QWidget *box = editor->picWord;
    QWindow *window = editor->windowHandle();
    const QPoint grip = box->mapTo(editor.get(), QPoint(3, 3));
    QTest::mousePress(window, Qt::LeftButton, {}, grip);
    QTest::mouseMove(window, grip + QPoint(40, 30));
    EXPECT_EQ(box->pos(), QPoint(90, 80));
    QTest::mouseMove(window, grip + QPoint(2000, 2000));
    EXPECT_EQ(box->geometry().bottomRight(), QPoint(399, 299));
    QTest::mouseRelease(window, Qt::LeftButton, {}, grip + QPoint(2000, 2000));
}

// Finishing with a caption still floating: OK stamps it first, Cancel writes
// the photo without it. Either way the shot keeps its size.
TEST_F(Editor, FinishingAsksAboutAFloatingCaption)
{
    for (const int answer : {int(Prompts::AnswerOk), int(Prompts::AnswerCancel)}) {
        open();
        addCaption("Hi");
        seams.prompts->messageAnswers = {answer};
        seams.messages.clear();
        emit editor->cmdOK->Click();
        EXPECT_EQ(seams.messages, QStringList{"你添加的文字尚未合成到图片,需要合成吗?"});
        EXPECT_EQ(editor->result(), QDialog::Accepted);
        const QImage written(shotFile);
        EXPECT_EQ(written.size(), QSize(640, 480));
        EXPECT_EQ(changedCount(written, written.rect()) > 0, answer == Prompts::AnswerOk) << answer;
    }
}

TEST_F(Editor, EmptyAnswerLeavesTheBoxButStampsAndAsksNothing)
{
    open();
    addCaption("Hi");
    seams.prompts->inputAnswers.push_back(QString()); // cancelled
    emit editor->cmdAddWord->Click();
    EXPECT_TRUE(editor->picWord->isVisible());
    QTest::mouseDClick(editor->picWord, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(changedCount(editor->surface->image(), editor->surface->image().rect()), 0);
    emit editor->cmdOK->Click();
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_EQ(readShot().size(), original.size());
}

TEST_F(Editor, RestoreRemovesDrawingsButKeepsAFloatingCaption)
{
    open();
    addCaption("Hi");
    QTest::mouseDClick(editor->picWord, Qt::LeftButton, {}, QPoint(2, 2));
    emit editor->cmdPaint->Click();
    drag({10, 10}, {200, 200});
    addCaption("Still here");
    emit editor->cmdRestore->Click();
    EXPECT_EQ(changedCount(editor->surface->image(), editor->surface->image().rect()), 0);
    EXPECT_TRUE(editor->picWord->isVisible());
    EXPECT_TRUE(editor->TextPending);
}

TEST_F(Editor, PenWidthAndStyleFollowTheListsPositions)
{
    open();
    emit editor->cmdPaint->Click();
    const struct {
        int width, style;
        int thickness;  // pixels across the line
        bool broken;    // gaps along it
    } cases[] = {
        {0, 1, 1, true},   // "画笔大小1", dashed
        {1, 1, 2, false},  // "画笔大小3" is 2 pixels: drawn solid
        {5, 0, 6, false},  // "画笔大小12" is 6 pixels
        {0, 2, 1, true},   // dotted
        {0, 5, 0, false},  // invisible
    };
    int y = 40;
    for (const auto &c : cases) {
        editor->cobWidth->setCurrentIndex(c.width);
        editor->cobStyle->setCurrentIndex(c.style);
        drag({100, y}, {400, y});
        const QImage photo = editor->surface->image();
        const int across = changedCount(photo, {250, y - 10, 1, 21});
        const int along = changedCount(photo, {110, y, 280, 1});
        EXPECT_EQ(across, c.thickness) << c.width << "," << c.style;
        if (c.thickness > 0) {
            EXPECT_EQ(along < 280, c.broken) << c.width << "," << c.style << " along " << along;
        }
        y += 40;
    }
    // Switching the mode on again always starts solid and 2 pixels wide.
    editor->cobWidth->setCurrentIndex(7);
    editor->cobStyle->setCurrentIndex(3);
    emit editor->cmdPaint->Click();
    EXPECT_FALSE(editor->PaintMode);
    emit editor->cmdPaint->Click();
    EXPECT_EQ(editor->PenWidth, 2);
    EXPECT_EQ(editor->PenStyle, 0);
    EXPECT_EQ(editor->cmdPaint->caption(), "退出涂鸦");
}

TEST_F(Editor, NoDrawingOutsideThePaintMode)
{
    open();
    drag({100, 100}, {300, 300});
    EXPECT_EQ(changedCount(editor->surface->image(), editor->surface->image().rect()), 0);
}

// Esc and keypad "*" close an open palette first and leave the editor; the
// next one abandons it. The palette opens from the keypad (Enter on the
// colour button) and its arrows and Enter choose the pen's colour.
TEST_F(Editor, CancelKeysCloseAnOpenPaletteFirstThenAbandon)
{
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
        const Qt::Key cancel = modifiers == Qt::NoModifier ? Qt::Key_Escape : Qt::Key_Asterisk;
        SCOPED_TRACE(cancel == Qt::Key_Escape ? "Esc" : "keypad *");
        open();
        emit editor->cmdPaint->Click();
        drag({100, 100}, {300, 300});
        editor->ColorButton1->setFocus();
        QTest::keyClick(editor->ColorButton1, Qt::Key_Return);
        ASSERT_TRUE(editor->ColorButton1->isPaletteOpen());
        QTest::keyClick(editor->ColorButton1, cancel, modifiers);
        EXPECT_FALSE(editor->ColorButton1->isPaletteOpen());
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(seams.sounds.isEmpty());

        // Num Lock on: keypad 2 shows black's cell, the next 2 goes to dark red.
        QTest::keyClick(editor->ColorButton1, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(editor->ColorButton1, Qt::Key_2, Qt::KeypadModifier);
        QTest::keyClick(editor->ColorButton1, Qt::Key_2, Qt::KeypadModifier);
        QTest::keyClick(editor->ColorButton1, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_FALSE(editor->ColorButton1->isPaletteOpen());
        EXPECT_EQ(editor->surface->drawColor(), QColor(128, 0, 0));
        EXPECT_TRUE(editor->isVisible());

        seams.prompts->messageAnswers.push_back(Prompts::AnswerYes); // the doodle may go
        QTest::keyClick(editor->ColorButton1, cancel, modifiers);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(editor->result(), QDialog::Rejected);
        EXPECT_EQ(seams.sounds.size(), 1);
        EXPECT_TRUE(seams.sounds.value(0).endsWith("sound/cancel.wav"));
        EXPECT_EQ(readShot(), original);
        seams.sounds.clear();
    }
}

// 放弃操作 asks 是/否 (否 the default) only when something would be lost:
// a doodle or a caption, stamped or still floating.
TEST_F(Editor, AbandoningAsksOnlyWhenEditsWouldBeLost)
{
    const struct {
        const char *edit;
        std::function<void()> make;
        bool asks;
    } cases[] = {
        {"nothing", [] {}, false},
        {"doodle",
         [this] {
             emit editor->cmdPaint->Click();
             drag({100, 100}, {300, 300});
         },
         true},
        {"floating caption", [this] { addCaption(QStringLiteral("生日快乐")); }, true},
        {"doodle restored",
         [this] {
             emit editor->cmdPaint->Click();
             drag({100, 100}, {300, 300});
             emit editor->cmdRestore->Click();
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.edit);
        open();
        c.make();
        seams.messages.clear();
        seams.prompts->buttonsAsked.clear();
        seams.prompts->messageAnswers = {Prompts::AnswerNo, Prompts::AnswerYes};
        emit editor->cmdCancel->Click();
        EXPECT_EQ(editor->isVisible(), c.asks) << "否 keeps the editor open";
        if (c.asks) {
            EXPECT_EQ(seams.prompts->buttonsAsked, QList<Prompts::Buttons>{Prompts::Buttons::YesNo});
            emit editor->cmdCancel->Click(); // 是
            EXPECT_FALSE(editor->isVisible());
        } else {
            EXPECT_TRUE(seams.messages.isEmpty());
        }
        EXPECT_EQ(editor->result(), QDialog::Rejected);
        EXPECT_EQ(readShot(), original);
    }
}

// Holds the process's file size limit low, so the next large write fails
// for real (root ignores permissions, not this limit).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN); // a short write instead of a killed process
        rlimit low = saved_;
        low.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &low);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(Editor, FailedWriteKeepsTheOldShotAndTheEdits)
{
    open();
    emit editor->cmdPaint->Click();
    drag({100, 100}, {300, 300});
    const qint64 logged = QFileInfo(logFilePath()).size();
    {
        FileSizeLimit limit(100 * 1024);
        emit editor->cmdOK->Click();
    }
    EXPECT_EQ(readShot(), original);
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages[0].startsWith("相片保存失败")) << seams.messages[0].toStdString();
    EXPECT_FALSE(seams.messages[0].contains("1.bmp")) << "the system's text goes to the log, not to the customer";
    QFile log(logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly) && log.seek(logged));
    EXPECT_TRUE(log.readAll().contains("1.bmp")) << "the log names the file";
    EXPECT_TRUE(editor->isVisible()); // the drawing is still there to try again
    QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    files.removeOne("skin.jpg");
    EXPECT_EQ(files, QStringList{"1.bmp"}); // no temporary left behind

    emit editor->cmdOK->Click();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_NE(readShot(), original);
}

} // namespace
} // namespace xq
