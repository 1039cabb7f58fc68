#include "cipher/creditlines.h"

#include "cipher/frmjjm.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace xq {

QStringList creditLines()
{
    // The three credit lines, enciphered under the cipher screen's starting
    // state with the sample pass phrase, a 128-bit key and no length field.
    // They are decoded under that phrase whatever the settings hold, so
    // another "cipherkey" can never turn them into garbage in every shot.
    static const char *const stored[] = {
        "53C9C25868B6C336FCC7B2B37D69D300",
        "C2B92F07A750963F95B81AE1C5821639  FC63E6DB41D660DE9F44B9EEEEA7A2AA",
        "93246808C0F20B829E5586CF00ADEF06  A59CBB1D9F0D5981BBC27164BC105CFA",
    };
    // Fixed text: decoded once per run, not each time the idle screen is laid.
    static const QStringList lines = [] {
        frmJJM screen; // loaded, never shown
        screen.txtPassword->setText(samplePassPhrase());
        QStringList decoded;
        for (const char *hex : stored) {
            screen.Text1->setPlainText(QString::fromLatin1(hex));
            screen.pDecode();
            decoded << screen.Text1->toPlainText();
        }
        return decoded;
    }();
    return lines;
}

} // namespace xq
