/*
 * Builds the PIN prompt, an application-modal frameless window centred on its owner's window. It
 * has a dots line, a message line, a telephone-style digit pad and back, OK and cancel buttons.
 * Digits arrive from the buttons or from the key preview, and type and erase keep entered_ and the
 * dots in step. confirm passes entered_ to checkOperatorPin and clears it whatever the answer. It
 * then either finishes as granted or shows the wrong-PIN message and any lock time. finish is the
 * single way out: it takes the callback that applies, empties both, hides the window and schedules
 * its deletion, then runs the callback.
 */
#include "shell/frmpin.h"

#include "controls/lqcommand.h"
#include "platform/fonts.h"
#include "platform/operatorpin.h"
#include "platform/keypadkeys.h"
#include "shell/screenrules.h"
#include "shell/screenwidgets.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace xq {
namespace {

// Long enough for any PIN, short enough that the dots fit.
constexpr int kMostDigits = 12;
const QColor kPanel(44, 125, 230);
const QColor kYellow(255, 255, 0);

} // namespace

// Either callback may be empty, in which case finish runs nothing for that outcome.
frmPin::frmPin(QWidget *owner, std::function<void()> granted, std::function<void()> refused)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), granted_(std::move(granted)),
      refused_(std::move(refused))
{
    setObjectName(QStringLiteral("frmPin"));
    setWindowTitle(QStringLiteral("管理密码"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(320, 430);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundColor(this, kPanel);

    auto *title = new QLabel(QStringLiteral("请输入管理密码"), this);
    title->setGeometry(20, 14, 280, 30);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(uiFont(QStringLiteral("宋体"), 16, true));
    setTextColor(title, kYellow);

    lblDots = new QLabel(this);
    lblDots->setObjectName(QStringLiteral("lblDots"));
    lblDots->setGeometry(30, 50, 260, 44);
    lblDots->setAlignment(Qt::AlignCenter);
    lblDots->setFont(uiFont(QStringLiteral("宋体"), 20, true));
    lblDots->setAutoFillBackground(true);
    setBackgroundColor(lblDots, Qt::white);

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setGeometry(20, 98, 280, 44);
    lblMessage->setAlignment(Qt::AlignCenter);
    lblMessage->setWordWrap(true);
    lblMessage->setFont(uiFont(QStringLiteral("宋体"), 12, true));
    setTextColor(lblMessage, kYellow);

    // A telephone's keypad: 1 2 3 on top, 0 under 8.
    auto place = [](int column, int row) { return QRect(30 + column * 90, 150 + row * 52, 80, 44); };
    for (int digit = 0; digit <= 9; ++digit) {
        // Digit 5 gives column 4 % 3 = 1 and row 4 / 3 = 1, so place(1, 1) at 120, 202. Digit 0
        // sits under 8.
        const QRect at = digit == 0 ? place(1, 3) : place((digit - 1) % 3, (digit - 1) / 3);
        cmdDigit[digit] = makeButton(this, QStringLiteral("cmdDigit%1").arg(digit), at, QString::number(digit),
                                     Qt::black);
        // The digit is captured by value, so each button types its own digit.
        connect(cmdDigit[digit], &LQCommand::Click, this, [this, digit] { type(digit); });
    }
    cmdBack = makeButton(this, QStringLiteral("cmdBack"), place(0, 3), QStringLiteral("退格"), QColor(160, 0, 0),
                         QStringLiteral("删去最后一位"));
    cmdOK = makeButton(this, QStringLiteral("cmdOK"), place(2, 3), QStringLiteral("确定"), QColor(0, 128, 0));
    cmdCancel = makeButton(this, QStringLiteral("cmdCancel"), {30, 366, 260, 44}, QStringLiteral("取消"),
                           QColor(255, 0, 0));
    connect(cmdBack, &LQCommand::Click, this, &frmPin::erase);
    connect(cmdOK, &LQCommand::Click, this, &frmPin::confirm);
    connect(cmdCancel, &LQCommand::Click, this, [this] { finish(false); });

    // The screen rules' close request counts as a refusal, the same as 取消.
    installScreenRules(this, [this] { finish(false); }, cmdOK);
    setKeyPreview(this, [this](QWidget *, QKeyEvent *event) { return previewKey(event); });
    setKeypadPath(this, {{cmdDigit[1], cmdDigit[2], cmdDigit[3]},
                         {cmdDigit[4], cmdDigit[5], cmdDigit[6]},
                         {cmdDigit[7], cmdDigit[8], cmdDigit[9]},
                         {cmdBack, cmdDigit[0], cmdOK},
                         {cmdCancel}});

    // Centres over the owner's window when it is visible; otherwise centres over the primary
    // screen.
    const QWidget *anchor = owner ? owner->window() : nullptr;
    QRect area;
    if (anchor && anchor->isVisible())
        area = anchor->frameGeometry();
    else if (QScreen *s = QGuiApplication::primaryScreen())
        area = s->geometry();
    move(area.center() - rect().center());
    // If a lock is already running when the prompt opens, its remaining time is shown at once.
    showLock();
}

QString frmPin::shownDigits() const
{
    return lblDots->text();
}

bool frmPin::previewKey(QKeyEvent *event)
{
    const int key = event->key();
    int digit = keypadDigit(key, event->modifiers());
    // Without the keypad flag keypadDigit gives -1, so the main row's digit keys are taken here.
    if (digit < 0 && !(event->modifiers() & Qt::KeypadModifier) && key >= Qt::Key_0 && key <= Qt::Key_9)
        digit = key - Qt::Key_0;
    if (digit >= 0) {
        type(digit);
        return true;
    }
    if (key == Qt::Key_Backspace) {
        erase();
        return true;
    }
    return false;
}

void frmPin::type(int digit)
{
    // From the twelfth digit on, further digits are dropped without a message.
    if (entered_.size() >= kMostDigits)
        return;
    entered_ += QChar(u'0' + digit);
    // The label shows one filled circle per digit and never the digits themselves.
    lblDots->setText(QString(entered_.size(), QChar(0x25CF)));
}

void frmPin::erase()
{
    // chop on an empty string leaves it empty, so 退格 with nothing typed does nothing.
    entered_.chop(1);
    lblDots->setText(QString(entered_.size(), QChar(0x25CF)));
}

void frmPin::showLock()
{
    // left is in milliseconds and is rounded up to whole seconds: 1 ms shows 1, 60000 shows 60.
    // With no lock the message is left unchanged.
    const qint64 left = operatorPinLockLeft();
    if (left > 0)
        lblMessage->setText(
            QStringLiteral("密码连续输错三次，请 %1 秒后再试。").arg((left + 999) / 1000));
}

void frmPin::confirm()
{
    // With nothing typed, OK does not call checkOperatorPin at all.
    if (entered_.isEmpty())
        return;
    const PinCheck answer = checkOperatorPin(entered_);
    // Cleared before the answer is acted on, so after a wrong try the PIN must be typed again from
    // the start.
    entered_.clear();
    lblDots->clear();
    if (answer == PinCheck::Right)
        return finish(true);
    // Every answer other than PinCheck::Right is shown as wrong. showLock then replaces the
    // message while a lock has time left.
    lblMessage->setText(QStringLiteral("密码不对，请重新输入。"));
    showLock();
}

void frmPin::finish(bool granted)
{
    std::function<void()> then = granted ? std::move(granted_) : std::move(refused_);
    // A moved-from std::function is left in an unspecified state, so both are emptied explicitly.
    // A second finish then finds nothing to run.
    granted_ = nullptr;
    refused_ = nullptr;
    // Hidden rather than closed: a program whose only window this is (camtune
    // at start) must not end before `granted` shows the next one.
    hide();
    // Deletion is deferred because this runs inside a button's click handler. `then` is a local,
    // so it still runs safely after this line.
    deleteLater();
    if (then)
        then();
}

} // namespace xq
