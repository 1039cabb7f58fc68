/*
 * Enciphers the text of its data box into hex text and back, and whole files into new files and
 * back, through one cRijndael made on first use. Each action reads the pass phrase and the
 * key-size box again and sets the key just before the cipher runs, so edits count from the next
 * press. Every action runs inside guarded, which turns a thrown failure into a message and clears
 * the caption, while Status shows each stage. The hidden hex box switches both the data and the
 * pass phrase to hex.
 */
#include "cipher/frmjjm.h"

#include "cipher/ciphertext.h"
#include "controls/filedialog.h"
#include "platform/fonts.h"
#include "platform/prompts.h"
#include "platform/settings.h"
#include "shell/frmabout.h"
#include "shell/screenrules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace xq {
namespace {

// The pass phrase the screen starts with, kept in the settings store so it is
// not fixed in the program. The credit lines are enciphered with the default.
const QString PassPhraseKey = QStringLiteral("cipherkey");
const QString SamplePassPhrase = QStringLiteral("happy photo");

// A text box takes at most this many characters.
constexpr qsizetype MaxText = 65535;

// The name becomes the local 8-bit file-name bytes that the POSIX calls in cRijndael take.
std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

template <typename T> T *place(T *control, int x, int y, int w, int h, const char *name)
{
    control->setGeometry(x, y, w, h);
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

frmJJM::frmJJM(QWidget *parent) : QWidget(parent)
{
    // Fixed size and absolute geometry: nothing resizes, so every control keeps the rectangle
    // given here.
    setFixedSize(671, 401);
    Frame1 = place(new QGroupBox(QStringLiteral("数据区"), this), 8, 8, 649, 297, "Frame1");
    Text1 = place(new QPlainTextEdit(Frame1), 16, 24, 617, 257, "Text1");
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdEncrypt = place(new QPushButton(QStringLiteral("加密"), this), 8, 312, 73, 33, "cmdEncrypt");
    cmdDecrypt = place(new QPushButton(QStringLiteral("解密"), this), 88, 312, 73, 33, "cmdDecrypt");
    cmdFileEncrypt = place(new QPushButton(QStringLiteral("加密文件"), this), 8, 352, 73, 33, "cmdFileEncrypt");
    cmdFileDecrypt = place(new QPushButton(QStringLiteral("解密文件"), this), 88, 352, 73, 33, "cmdFileDecrypt");
    Check1 = place(new QCheckBox(QStringLiteral("十六进制"), this), 184, 344, 121, 17, "Check1");
    Check1->hide();
    chkTerminal = place(new QCheckBox(QStringLiteral("终端字体"), this), 184, 368, 121, 17, "chkTerminal");
    Label1 = place(new QLabel(QStringLiteral("密钥:"), this), 328, 320, 97, 17, "Label1");
    txtPassword = place(new QLineEdit(this), 424, 320, 233, 19, "txtPassword");
    Label2 = place(new QLabel(QStringLiteral("字区大小:"), this), 328, 344, 97, 17, "Label2");
    cboBlockSize = place(new QComboBox(this), 424, 344, 113, 21, "cboBlockSize");
    cboBlockSize->addItem(QStringLiteral("128 Bit"), 128);
    // Only one block size is offered and the box is disabled, so blockBytes always gives 16.
    cboBlockSize->setEnabled(false);
    Label3 = place(new QLabel(QStringLiteral("密钥长度:"), this), 328, 368, 97, 17, "Label3");
    cboKeySize = place(new QComboBox(this), 424, 368, 113, 21, "cboKeySize");
    for (int bits : {128, 192, 256})
        cboKeySize->addItem(QStringLiteral("%1 Bit").arg(bits), bits);

    cboBlockSize->setCurrentIndex(0);
    cboKeySize->setCurrentIndex(0);
    txtPassword->setText(readSetting(PassPhraseKey, SamplePassPhrase));
    Status(QString());

    connect(cmdEncrypt, &QPushButton::clicked, this, &frmJJM::pEncode);
    connect(cmdDecrypt, &QPushButton::clicked, this, &frmJJM::pDecode);
    connect(cmdFileEncrypt, &QPushButton::clicked, this, &frmJJM::cmdFileEncrypt_Click);
    connect(cmdFileDecrypt, &QPushButton::clicked, this, &frmJJM::cmdFileDecrypt_Click);
    connect(chkTerminal, &QCheckBox::toggled, this, &frmJJM::chkTerminal_Click);
    // An ordinary form: Tab walks its controls; closing it only unloads it.
    installScreenRules(this, [this] { close(); }, Text1);
}

frmJJM::~frmJJM() = default;

void frmJJM::Status(const QString &TheStatus)
{
    setWindowTitle(TheStatus.isEmpty() ? programTitle() : programTitle() + QStringLiteral(" - ") + TheStatus);
    // Paints at once, so each stage caption appears even though the work runs in this same call
    // without returning to the event loop.
    repaint();
}

void frmJJM::message(const QString &text)
{
    showMessage(this, text, programTitle(), Prompts::Icon::None);
}

cRijndael &frmJJM::cipher()
{
    // Made on first use and kept; its warnings are routed to this form's message boxes.
    if (!cipher_) {
        cipher_ = std::make_unique<cRijndael>();
        cipher_->setMessageSink([this](const std::string &text) { message(QString::fromStdString(text)); });
    }
    return *cipher_;
}

template <typename Action> void frmJJM::guarded(Action action)
{
    try {
        action();
    } catch (const std::exception &failure) {
        Status(QString());
        message(QString::fromLocal8Bit(failure.what()));
    }
}

void frmJJM::setKey()
{
    // cipherKeyBytes returns either exactly keyBits / 8 hex bytes or 32 text bytes, both at least
    // the length SetCipherKey requires for 128, 192 or 256 bits.
    const int keyBits = cboKeySize->currentData().toInt();
    cipher().SetCipherKey(cipherKeyBytes(txtPassword->text(), keyBits, Check1->isChecked()), keyBits);
}

int frmJJM::blockBytes() const
{
    return cboBlockSize->currentData().toInt() / 8;
}

void frmJJM::putText(const QString &text)
{
    // Hex output takes 34 characters per 16-byte block, less the final two spaces, so up to 1927
    // blocks (30,832 bytes) fit; longer text is refused and Text1 keeps its old content.
    if (text.size() > MaxText) {
        showMessage(this,
                    QStringLiteral("Can not assign a String larger than 64k \n"
                                   "to the Text property of a TextBox control.\n"
                                   "If you need to support Strings longer than 64k,\n"
                                   "you can use a RichTextBox control instead."),
                    programTitle(), Prompts::Icon::Information);
        return;
    }
    Text1->setPlainText(text);
}

void frmJJM::pEncode()
{
    guarded([this] { encode(); });
}

void frmJJM::pDecode()
{
    guarded([this] { decode(); });
}

bool frmJJM::havePassword()
{
    if (!txtPassword->text().isEmpty())
        return true;
    message(QStringLiteral("No Password"));
    return false;
}

bool frmJJM::haveTextAndPassword(const QString &noText)
{
    // Text is checked before the password, so an empty data box reports noText even when the
    // password is empty too.
    if (!Text1->toPlainText().isEmpty())
        return havePassword();
    message(noText);
    return false;
}

Bytes frmJJM::hexData()
{
    Bytes data = hexBytes(Text1->toPlainText());
    // Also empty when Text1 holds a single hex digit, since an unpaired digit is dropped.
    if (data.empty()) {
        message(QStringLiteral("Text not Hex data"));
        Status(QString());
    }
    return data;
}

void frmJJM::encode()
{
    if (!haveTextAndPassword(QStringLiteral("No Plaintext")))
        return;
    Status(QStringLiteral("Converting Text"));
    // In hex mode the box is read as raw bytes; hexData has already shown its message when it
    // returns empty.
    const Bytes data = Check1->isChecked() ? hexData() : ansiBytes(Text1->toPlainText());
    if (data.empty())
        return;
    Status(QStringLiteral("Encrypting Data"));
    setKey();
    Bytes enciphered;
    // No length field: the last block is padded with zeros, so the cipher text is the data size
    // rounded up to a multiple of 16.
    cipher().ArrayEncrypt(data, enciphered, false);
    Status(QStringLiteral("Converting Text"));
    putText(hexText(enciphered, blockBytes()));
    Status(QString());
}

void frmJJM::decode()
{
    if (!haveTextAndPassword(QStringLiteral("No Ciphertext")))
        return;
    Status(QStringLiteral("Converting Text"));
    const Bytes data = hexData();
    if (data.empty())
        return;
    Status(QStringLiteral("Decrypting Data"));
    setKey();
    Bytes plain;
    // -1 means the hex did not make whole blocks; the cipher's sink has shown why and Text1 is
    // left as it was.
    if (cipher().ArrayDecrypt(plain, data, false) == 0) {
        Status(QStringLiteral("Converting Text"));
        // In text mode ansiText stops at the first zero byte, which drops the zero padding encode
        // added; in hex mode the padding stays among the shown bytes.
        putText(Check1->isChecked() ? hexText(plain, blockBytes()) : ansiText(plain));
    }
    Status(QString());
}

// The file actions write the target under a temporary name and rename it into
// place when complete, which replaces an existing target; the target is never
// deleted beforehand, so a failure leaves it as it was.
template <typename Work>
void frmJJM::fileAction(const FileQuestions &ask, QString (*propose)(const QString &source), Work work)
{
    guarded([&] {
        if (!havePassword())
            return;
        const QString source = FileDialog(false, ask.sourceTitle, ask.sourceFilter, QString());
        if (source.isEmpty())
            return;
        const QString target = FileDialog(true, ask.targetTitle, ask.targetFilter, propose(source));
        if (target.isEmpty())
            return;
        Status(ask.status);
        setKey();
        // The work's return value is not used; warnings reach the user through the message sink
        // instead.
        work(cipher(), nativePath(source), nativePath(target));
        Status(QString());
    });
}

void frmJJM::cmdFileEncrypt_Click()
{
    static const FileQuestions ask{"File to Encrypt", "*.*|*.*", "Save Encrypted Data As ...",
                                   "*.aes|*.aes|*.*|*.*", "Encrypting File"};
    fileAction(
        ask, [](const QString &source) { return source + QStringLiteral(".aes"); },
        [](cRijndael &c, const auto &source, const auto &target) { c.FileEncrypt(source, target); });
}

void frmJJM::cmdFileDecrypt_Click()
{
    static const FileQuestions ask{"File to Decrypt", "*.aes|*.aes|*.*|*.*", "Save Decrypted Data As ...",
                                   "*.*|*.*", "Decrypting File"};
    fileAction(
        ask,
        [](const QString &source) { return source.endsWith(QLatin1String(".aes")) ? source.chopped(4) : QString(); },
        [](cRijndael &c, const auto &source, const auto &target) { c.FileDecrypt(target, source); });
}

void frmJJM::chkTerminal_Click(bool checked)
{
    if (checked) {
        const QFont current = Text1->font();
        normalFont_ = uiFont(current.family(), qRound(current.pointSizeF()), current.bold());
        Text1->setFont(uiFont(QStringLiteral("Terminal"), normalFont_.pointSizeF(), normalFont_.bold()));
    } else {
        Text1->setFont(normalFont_);
    }
}

} // namespace xq
