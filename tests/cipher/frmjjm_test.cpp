/*
 * Tests the cipher screen frmJJM through its widgets, with a scripted FilePrompts in place of the
 * message boxes and file dialogs. The script records every message text and every file question,
 * and answers file dialogs from a queue, front first. Each test sets the data box and the pass
 * phrase, then calls pEncode or pDecode or clicks a file button. It then checks the data box, the
 * window title and what was asked. SetUp installs the script before building the screen, and
 * TearDown destroys the screen before removing the script, so the screen never outlives the
 * prompts it was built with. The last tests check the credit lines and the file helpers through
 * test::ScriptedSeams.
 */
#include "cipher/creditlines.h"
#include "cipher/frmjjm.h"
#include "cipher/hextext.h"
#include "cipher/rijndael.h"
#include "controls/filedialog.h"
#include "platform/settings.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

namespace xq {
namespace {

// Messages and file dialogs answered from a script; every question is kept.
class FilePrompts final : public Prompts {
public:
    // One file question as fileDialog received it: whether it was a save or an open dialog, its
    // title, its filter string and the name it proposed.
    struct Asked {
        bool save;
        QString title, filter, fileName;
    };
    QStringList messages;
    std::vector<Asked> asked;
    std::deque<QString> answers;

    // Every message is answered with AnswerOk, so a screen that asks for confirmation always goes
    // on.
    int message(QWidget *, const QString &text, const QString &, Icon, Buttons) override
    {
        messages << text;
        return AnswerOk;
    }
    QString fileDialog(QWidget *, const FileQuestion &question) override
    {
        asked.push_back({question.save, question.title, question.filter, question.fileName});
        // With no scripted answer left, the dialog returns an empty name; the tests use this as a
        // cancelled dialog.
        if (answers.empty())
            return QString();
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class CipherScreen : public testing::Test {
protected:
    void SetUp() override
    {
        // setPrompts takes ownership, so the fixture keeps only a raw pointer to read the script
        // back.
        auto owned = std::make_unique<FilePrompts>();
        prompts_ = owned.get();
        setPrompts(std::move(owned));
        screen = std::make_unique<frmJJM>();
    }
    void TearDown() override
    {
        // The screen goes first, while the script it was built with is still installed.
        screen.reset();
        setPrompts(nullptr);
    }
    QString text() const { return screen->Text1->toPlainText(); }
    void setText(const QString &t) { screen->Text1->setPlainText(t); }
    FilePrompts &prompts() { return *prompts_; }

    std::unique_ptr<frmJJM> screen;

private:
    FilePrompts *prompts_ = nullptr;
};

TEST_F(CipherScreen, StartsWithTheSamplePassPhraseAndFirstEntries)
{
    // The defaults checked here are the starting size, the sample pass phrase, 128-bit key and
    // block sizes, a block-size box that cannot be changed, and a hidden Check1.
    EXPECT_EQ(screen->size(), QSize(671, 401));
    EXPECT_EQ(screen->txtPassword->text(), "happy photo");
    EXPECT_EQ(screen->cboKeySize->currentData().toInt(), 128);
    EXPECT_EQ(screen->cboBlockSize->currentData().toInt(), 128);
    EXPECT_FALSE(screen->cboBlockSize->isEnabled());
    EXPECT_TRUE(screen->Check1->isHidden());

    // A screen built after the setting changes shows the new phrase. The sample phrase is written
    // back afterwards so later tests start from it.
    writeSetting("cipherkey", "other words");
    frmJJM configured;
    EXPECT_EQ(configured.txtPassword->text(), "other words");
    writeSetting("cipherkey", "happy photo");
}

TEST_F(CipherScreen, TextRoundTrips)
{
    struct Case {
        QString plain;
        int keyIndex;
        qsizetype hexLength;
    };
    // Digits are two per enciphered byte, plus two spaces between 16-byte groups. "abc" fills one
    // block, giving 32 digits. Seventeen bytes need two blocks, giving 32 digits, then "  ", then
    // 32 digits, which is 66.
    const Case cases[] = {
        {"abc", 0, 32},
        {"seventeen bytes!!", 1, 32 + 2 + 32},            // 17 bytes: two groups
        {QString::fromUtf8("星趣拍 · 欢乐每一刻"), 2, 66}, // 22 GB18030 bytes
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.plain.toStdString());
        screen->cboKeySize->setCurrentIndex(k.keyIndex);
        setText(k.plain);
        screen->pEncode();
        const QString hex = text();
        EXPECT_EQ(hex.size(), k.hexLength);
        // Any text longer than one block must show the two-space separator right after the first
        // 32 digits.
        if (hex.size() > 32) {
            EXPECT_EQ(hex.mid(32, 2), "  ");
        }
        // Separators inside the hex text change nothing.
        setText(hex.left(5) + "\r\n" + hex.mid(5, 9) + " - " + hex.mid(14));
        screen->pDecode();
        EXPECT_EQ(text(), k.plain);
    }
    EXPECT_TRUE(prompts().messages.isEmpty());
    // After a successful encode and decode, the title no longer carries a step name.
    EXPECT_EQ(screen->windowTitle(), QString::fromUtf8("星趣拍")) << "the status is cleared";
}

TEST_F(CipherScreen, RefusesWhatItCannotWorkOn)
{
    struct Case {
        QString data, password;
        void (frmJJM::*action)();
        const char *message;
    };
    // Each row gives the data, the password, the action and the one message expected. "00112233"
    // is four bytes, which is not a whole 16-byte block.
    const Case cases[] = {
        {"", "pw", &frmJJM::pEncode, "No Plaintext"},
        {"", "pw", &frmJJM::pDecode, "No Ciphertext"},
        {"abc", "", &frmJJM::pEncode, "No Password"},
        {"00", "", &frmJJM::pDecode, "No Password"},
        {"xyz", "pw", &frmJJM::pDecode, "Text not Hex data"},
        {"00112233", "pw", &frmJJM::pDecode, "ciphertext size not a multiple of block size"},
    };
    for (const Case &k : cases) {
        prompts().messages.clear();
        setText(k.data);
        screen->txtPassword->setText(k.password);
        (screen.get()->*k.action)();
        EXPECT_EQ(prompts().messages, QStringList{k.message});
        EXPECT_EQ(text(), k.data) << "the data box stays as it was";
    }
}

TEST_F(CipherScreen, HexDataAndHexKey)
{
    // With Check1 set, both the data and the key are read as hex. Sixteen data bytes come back as
    // exactly 32 digits: one block, with no length field added and no separator.
    screen->Check1->setChecked(true);
    screen->txtPassword->setText("009e604a6e419cd6a010ed980eea3d8a");
    setText("00112233 44556677 8899aabb ccddeeff");
    screen->pEncode();
    EXPECT_EQ(text(), "69C4E0D86A7B0430D8CDB78070B4C55A");
    screen->pDecode();
    // Deciphered hex is written in capitals without the spaces that were typed.
    EXPECT_EQ(text(), "00112233445566778899AABBCCDDEEFF");
    setText("zz top");
    screen->pEncode();
    EXPECT_EQ(prompts().messages, QStringList{"Text not Hex data"});

    // A hex key of the wrong length is taken as text instead.
    cRijndael reference;
    // The expected bytes come from a separate cipher keyed with the text "0011" and run without a
    // length field. The screen must match this when its hex key is not 32 digits long.
    reference.SetCipherKeyString("0011", 128);
    Bytes expected;
    reference.ArrayEncrypt(Bytes{0xAB}, expected, false);
    screen->txtPassword->setText("0011");
    setText("AB");
    screen->pEncode();
    EXPECT_EQ(text().toStdString(), writeHex(expected, 16));
}

TEST_F(CipherScreen, TooLongForTheDataBox)
{
    // 22,000 bytes give 44,000 digits and 1,374 separators: under the limit;
    // 33,000 bytes give 66,000 digits: over it.
    setText(QString(22000, 'a'));
    // 22,000 bytes fill exactly 1,375 blocks, so the text has 1,375 groups of 32 digits with 1,374
    // separators between them.
    screen->pEncode();
    EXPECT_TRUE(prompts().messages.isEmpty());
    EXPECT_EQ(text().size(), 44000 + 2 * (22000 / 16 - 1));
    setText(QString(33000, 'a'));
    // 33,000 bytes would need 66,000 digits. The screen refuses with the text-box message and
    // leaves the data box unchanged.
    screen->pEncode();
    ASSERT_EQ(prompts().messages.size(), 1);
    EXPECT_EQ(prompts().messages[0], "Can not assign a String larger than 64k \n"
                                     "to the Text property of a TextBox control.\n"
                                     "If you need to support Strings longer than 64k,\n"
                                     "you can use a RichTextBox control instead.");
    EXPECT_EQ(text(), QString(33000, 'a'));
}

TEST_F(CipherScreen, TerminalFontComesAndGoes)
{
    // Turning chkTerminal on swaps only the font family; the size and weight stay. Turning it off
    // restores the family that was set before.
    QFont font = screen->Text1->font();
    font.setFamily("DejaVu Sans");
    font.setPointSize(11);
    font.setBold(true);
    screen->Text1->setFont(font);
    screen->chkTerminal->setChecked(true);
    EXPECT_EQ(screen->Text1->font().family(), "Terminal");
    EXPECT_EQ(screen->Text1->font().pointSize(), 11);
    EXPECT_TRUE(screen->Text1->font().bold());
    screen->chkTerminal->setChecked(false);
    EXPECT_EQ(screen->Text1->font().family(), "DejaVu Sans");
    EXPECT_EQ(screen->Text1->font().pointSize(), 11);
    EXPECT_TRUE(screen->Text1->font().bold());
}

TEST_F(CipherScreen, StatusNamesTheStep)
{
    // Status adds " - " and the step to the base title; an empty step restores the bare title.
    screen->Status("Encrypting File");
    EXPECT_EQ(screen->windowTitle(), QString::fromUtf8("星趣拍 - Encrypting File"));
    screen->Status(QString());
    EXPECT_EQ(screen->windowTitle(), QString::fromUtf8("星趣拍"));
}

// Each test gets its own temporary directory. read returns "<missing>" when the file cannot be
// opened, so an absent file never equals real content.
class CipherScreenFiles : public CipherScreen {
protected:
    QString file(const QString &name) const { return dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString &name) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
};

TEST_F(CipherScreenFiles, ProposesNamesAndRoundTrips)
{
    write("photo.jpg", QByteArray("picture bytes"));
    write("photo.jpg.aes", QByteArray("an older file that is replaced"));
    // Answers are used in the order asked: first the source file, then the target file.
    prompts().answers = {file("photo.jpg"), file("photo.jpg.aes")};
    screen->cmdFileEncrypt->click();
    ASSERT_EQ(prompts().asked.size(), 2u);
    EXPECT_FALSE(prompts().asked[0].save);
    EXPECT_EQ(prompts().asked[0].title, "File to Encrypt");
    EXPECT_EQ(prompts().asked[0].filter, "*.*|*.*");
    // The open dialog proposes no name. The save dialog proposes the source path with ".aes"
    // added, and its answer replaces the older file.
    EXPECT_EQ(prompts().asked[0].fileName, "");
    EXPECT_TRUE(prompts().asked[1].save);
    EXPECT_EQ(prompts().asked[1].title, "Save Encrypted Data As ...");
    EXPECT_EQ(prompts().asked[1].filter, "*.aes|*.aes|*.*|*.*");
    EXPECT_EQ(prompts().asked[1].fileName, file("photo.jpg.aes"));
    // The 13 picture bytes and the length field fit one 16-byte block.
    EXPECT_EQ(read("photo.jpg.aes").size(), 16);

    prompts().asked.clear();
    // Decrypting proposes the source name with ".aes" removed, and the new file receives the
    // original bytes.
    prompts().answers = {file("photo.jpg.aes"), file("back.jpg")};
    screen->cmdFileDecrypt->click();
    ASSERT_EQ(prompts().asked.size(), 2u);
    EXPECT_EQ(prompts().asked[0].title, "File to Decrypt");
    EXPECT_EQ(prompts().asked[0].filter, "*.aes|*.aes|*.*|*.*");
    EXPECT_EQ(prompts().asked[1].title, "Save Decrypted Data As ...");
    EXPECT_EQ(prompts().asked[1].filter, "*.*|*.*");
    EXPECT_EQ(prompts().asked[1].fileName, file("photo.jpg"));
    EXPECT_EQ(read("back.jpg"), "picture bytes");

    // Only the exact lower-case ending is taken off.
    prompts().asked.clear();
    // Only the source is answered, so the save dialog comes back empty and nothing is written. Its
    // proposal is empty because ".AES" in capitals is not removed.
    prompts().answers = {file("PHOTO.JPG.AES")};
    screen->cmdFileDecrypt->click();
    ASSERT_EQ(prompts().asked.size(), 2u);
    EXPECT_EQ(prompts().asked[1].fileName, "");
    EXPECT_TRUE(prompts().messages.isEmpty());
}

TEST_F(CipherScreenFiles, CancelsAndFailuresChangeNothing)
{
    // Without a password the screen reports this before opening any dialog.
    screen->txtPassword->clear();
    screen->cmdFileEncrypt->click();
    EXPECT_EQ(prompts().messages, QStringList{"No Password"});
    EXPECT_TRUE(prompts().asked.empty());

    screen->txtPassword->setText("happy photo");
    // No answers are queued, so only the source question is asked before the run stops.
    screen->cmdFileEncrypt->click(); // the source dialog is cancelled
    EXPECT_EQ(prompts().asked.size(), 1u);

    // A source that vanished: reported, and the existing target is kept.
    prompts().messages.clear();
    // The source does not exist. The message must name its path, kept.aes keeps its bytes, and the
    // title shows no step.
    write("kept.aes", QByteArray("kept"));
    prompts().answers = {file("gone"), file("kept.aes")};
    screen->cmdFileEncrypt->click();
    ASSERT_EQ(prompts().messages.size(), 1);
    EXPECT_TRUE(prompts().messages[0].contains(file("gone"))) << prompts().messages[0].toStdString();
    EXPECT_EQ(read("kept.aes"), "kept");
    EXPECT_EQ(screen->windowTitle(), QString::fromUtf8("星趣拍"));

    // A ciphertext of the wrong size: the class's message, no target.
    prompts().messages.clear();
    // Twenty bytes are not a whole number of 16-byte blocks, so no target file is created.
    write("odd.aes", QByteArray(20, 'x'));
    prompts().answers = {file("odd.aes"), file("odd")};
    screen->cmdFileDecrypt->click();
    EXPECT_EQ(prompts().messages, QStringList{"File Size Error - ciphertext file not a multiple of block size"});
    EXPECT_EQ(read("odd"), "<missing>");
}

// The credit lines read the same, silently, whatever pass phrase the
// settings hold: none, another one, or an empty one.
TEST(CreditLines, DecodeToOurThreeTextsWhateverTheSetting)
{
    const QStringList expected{QString::fromUtf8("星趣拍欢迎您"), QString::fromUtf8("精彩瞬间 留住美好"),
                               QString::fromUtf8("星趣拍 · 欢乐每一刻")};
    // "<unset>" stands for writing no setting at all. Each round gets fresh ScriptedSeams so that
    // only that round's messages are counted.
    for (const char *setting : {"<unset>", "another phrase", ""}) {
        test::ScriptedSeams seams;
        if (QByteArray(setting) != "<unset>")
            writeSetting(QStringLiteral("cipherkey"), QString::fromUtf8(setting));
        EXPECT_EQ(creditLines(), expected) << setting;
        EXPECT_TRUE(seams.messages.isEmpty()) << setting;
    }
    // The sample phrase is written back for the tests that follow.
    writeSetting(QStringLiteral("cipherkey"), samplePassPhrase());
}

TEST(FileDialogs, RefusesAnOverlongName)
{
    test::ScriptedSeams seams;
    // A proposed name of 261 characters is refused with a message, and the dialog returns an empty
    // name.
    EXPECT_EQ(FileDialog(true, "t", "*.*|*.*", QString(261, 'n')), "");
    EXPECT_EQ(seams.messages, QStringList{"Filename Length Overflow"});
}

TEST(FileDialogs, FileExistsAndRemoveFile)
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(".hidden-read-only");
    QFile f(locked);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Leaving the file readable only by its owner shows that RemoveFile still deletes such a file.
    QFile::setPermissions(locked, QFileDevice::ReadOwner);
    EXPECT_TRUE(FileExists(locked));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(dir.path())) << "a folder is not a file";
    RemoveFile(locked);
    EXPECT_FALSE(QFile::exists(locked));
    RemoveFile(locked); // nothing there: nothing happens
    // A folder path is left in place by RemoveFile, just as FileExists does not count it.
    RemoveFile(dir.path());
    EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

} // namespace
} // namespace xq
