#pragma once
#include "cipher/rijndael.h"

#include <QFont>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace xq {

// The cipher screen: enciphers the text of its data box into hex text and
// back, and files into ".aes" files and back. The main screen loads it hidden
// at start-up only to unpack its credit lines (creditLines()).
class frmJJM : public QWidget {
    Q_OBJECT
public:
    explicit frmJJM(QWidget *parent = nullptr);
    ~frmJJM() override;

    // What the encrypt and decrypt buttons do.
    void pEncode();
    void pDecode();

    // The caption: the program title, plus " - " and the text when not empty.
    void Status(const QString &TheStatus);

    QGroupBox *Frame1;
    QPlainTextEdit *Text1;
    QPushButton *cmdEncrypt;
    QPushButton *cmdDecrypt;
    QPushButton *cmdFileEncrypt;
    QPushButton *cmdFileDecrypt;
    QCheckBox *Check1; // hidden: data and pass phrase are hex
    QCheckBox *chkTerminal;
    QLabel *Label1;
    QLineEdit *txtPassword;
    QLabel *Label2;
    QComboBox *cboBlockSize;
    QLabel *Label3;
    QComboBox *cboKeySize;

private:
    void encode();
    void decode();
    void cmdFileEncrypt_Click();
    void cmdFileDecrypt_Click();

    // What a file button asks and shows.
    struct FileQuestions {
        QString sourceTitle, sourceFilter, targetTitle, targetFilter, status;
    };
    // Asks for the source, then the target (proposing a name made from the
    // source), and runs work(cipher, source, target) under the status.
    template <typename Work>
    void fileAction(const FileQuestions &ask, QString (*propose)(const QString &source), Work work);
    bool havePassword();
    bool haveTextAndPassword(const QString &noText);
    // Text1 read as hex; empty, after the message, when it holds no digits.
    Bytes hexData();
    void chkTerminal_Click(bool checked);

    // Runs one action; a failure of the cipher or of a file is reported
    // instead of ending the program.
    template <typename Action> void guarded(Action action);
    cRijndael &cipher();
    void setKey();
    int blockBytes() const;
    void putText(const QString &text);
    void message(const QString &text);

    std::unique_ptr<cRijndael> cipher_;
    QFont normalFont_;
};

// The pass phrase the cipher screen starts with when the settings hold none.
// The main screen's credit lines are enciphered under it.
QString samplePassPhrase();

} // namespace xq
