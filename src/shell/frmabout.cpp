/*
 * Builds and runs the about box, a frameless, always-on-top tool window with title labels, a
 * credits box whose lines rise slowly, contact links and one OK button. Every 50 ms the timer
 * calls tick, which moves the print position y_ up by 6 twips and passes it to the Credits child;
 * that child's paintEvent draws the five credit lines from that position. Once all five lines have
 * passed the top, tick starts them again just below the box. The button, Enter and the screen
 * rules all end in close, which stops the timer. The window deletes itself on close, and its
 * destructor enables the owner again.
 */
#include "shell/frmabout.h"

#include "controls/lqcommand.h"
#include "platform/fonts.h"
#include "shell/screenrules.h"
#include "shell/screenwidgets.h"
#include "shell/skins.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace xq {

QString programVersion() { return QStringLiteral(XQ_VERSION); }
QString makerName() { return QStringLiteral("星趣影像"); }
QString homePageAddress() { return QStringLiteral("https://xingqu.example.org/"); }
QString mailAddress() { return QStringLiteral("studio@xingqu.example.org"); }

QString linkText(const QString &address, const QString &shown)
{
    return QStringLiteral("<a href=\"%1\" style=\"color:#0000ff;text-decoration:none\">%2</a>")
        .arg(address, shown.isEmpty() ? address : shown);
}

// The credits box: its background picture with the credits printed over it
// at the current print position.
class frmAbout::Credits : public QWidget {
public:
    explicit Credits(QWidget *parent) : QWidget(parent)
    {
        background_.load(QStringLiteral(":/about/credits"));
        font_ = uiFont(QStringLiteral("宋体"), 14, true);
    }

    static constexpr int fontSize = 14;
    double printY = 0; // twips

    // Uses 15 twips per pixel, so the 102-pixel-high box is 1530 twips.
    int innerHeightTwips() const { return height() * 15; }

    static QStringList lines()
    {
        return {QStringLiteral("       星趣拍V") + programVersion(), QStringLiteral("   "),
                QStringLiteral("留住每一个灿烂笑脸"), QStringLiteral("   "),
                QStringLiteral("星趣影像 出品")};
    }

protected:
    // Draws the background picture, or a light green fill if it failed to load. It then draws each
    // line one font height below the last, starting at printY; lines outside the box are clipped
    // by the widget.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (background_.isNull())
            p.fillRect(rect(), QColor(224, 255, 224));
        else
            p.drawPixmap(rect(), background_);
        p.setFont(font_);
        p.setPen(QColor(255, 0, 0));
        const QFontMetrics fm(font_);
        // printY is in twips: 1540 gives about 102.7 pixels, just under the bottom edge, so
        // nothing shows yet.
        double y = printY / 15.0;
        for (const QString &line : lines()) {
            p.drawText(QPointF(0, y + fm.ascent()), line);
            y += fm.height();
        }
    }

private:
    QPixmap background_;
    QFont font_;
};

// A parentless top-level window, so its lifetime is not tied to the owner. owner_ is used only to
// enable the owner again.
frmAbout::frmAbout(QWidget *owner)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), owner_(owner)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("关于 ") + programTitle());
    setFixedSize(334, 321);
    setBackgroundColor(this, QColor(224, 255, 224));

    const QFont song = uiFont(QStringLiteral("新宋体"), 10.5);
    auto *title = new QLabel(programTitle() + QStringLiteral("   V ") + programVersion(), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setFont(song);
    title->setGeometry(25, 20, 217, 18);
    auto *credit = new QLabel(QStringLiteral("家庭与小店的大头贴工作室"), this);
    credit->setObjectName(QStringLiteral("lblVersion"));
    credit->setFont(song);
    credit->setGeometry(25, 47, 217, 18);

    Pic1 = new Credits(this);
    Pic1->setGeometry(15, 106, 302, 102);
    // Starts the credits 10 twips below the box (1530 + 10 = 1540), so they rise into view instead
    // of appearing at once.
    y_ = Pic1->innerHeightTwips() + 10;
    Pic1->printY = y_;

    auto *contact = new QLabel(QStringLiteral("联系方式："), this);
    contact->setObjectName(QStringLiteral("lblDisclaimer"));
    contact->move(33, 221);
    auto *messenger = new QLabel(QStringLiteral("QQ 800 123 456"), this);
    messenger->setObjectName(QStringLiteral("Label2"));
    messenger->move(103, 220);
    auto *mail = new QLabel(linkText(QStringLiteral("mailto:") + mailAddress(), mailAddress()), this);
    mail->setObjectName(QStringLiteral("lblWeb"));
    mail->move(103, 238);
    auto *web = new QLabel(linkText(homePageAddress()), this);
    web->setObjectName(QStringLiteral("Label1"));
    web->move(103, 258);
    for (QLabel *link : {mail, web})
        openLinksOnClick(link);

    cmdOK = makeButton(this, QStringLiteral("cmdOK"), {117, 285, 100, 33}, QStringLiteral("确  定"), QColor(0, 0, 255));
    connect(cmdOK, &LQCommand::Click, this, &frmAbout::close);

    ShowSkin(this, currentSkinId() + 100);

    // The screen rules' close request goes through this class's close, so the timer stops on that
    // path too.
    installScreenRules(this, [this] { close(); }, cmdOK);
    // Enter closes it wherever the focus is, as its one button does.
    setKeyPreview(this, [this](QWidget *, QKeyEvent *event) {
        const int key = event->key();
        // Any other key returns false and is left for the widget it was meant for.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        close();
        return true;
    });
    setKeypadPath(this, {{cmdOK}});

    // 6 twips every 50 ms is 120 twips, or 8 pixels, a second.
    Timer1.setInterval(50);
    connect(&Timer1, &QTimer::timeout, this, &frmAbout::tick);
    Timer1.start();
}

frmAbout::~frmAbout()
{
    if (owner_)
        owner_->setEnabled(true);
}

// The printed position trails y_ by 15 twips. From 1540 the first tick prints at 1525 and leaves
// y_ at 1534.
void frmAbout::tick()
{
    double print = y_ - 15;
    y_ -= 6;
    // 14 points at 20 twips a point is 280 twips a line, or 1400 for five lines. The restart comes
    // once y_ reaches -1400.
    if (Credits::fontSize * 20 * 5 + y_ <= 0) {
        // All five lines have left the top: start again from below.
        print = Pic1->innerHeightTwips();
        // After a restart the credits print from the bottom edge (1530 for this box), and y_ is
        // set 20 twips below that.
        y_ = static_cast<int>(print) + 20;
    }
    Pic1->printY = print;
    Pic1->update();
}

void frmAbout::paintEvent(QPaintEvent *event)
{
    // Every repaint gives the OK button the focus back, whatever was clicked last.
    cmdOK->setFocus();
    QWidget::paintEvent(event);
    // The etched separator: a grey line with a two-pixel white line below it.
    QPainter p(this);
    // QRect built from two corners includes both, so this is a one-pixel row from x 12 to 319, and
    // the white one covers rows 215 and 216.
    p.fillRect(QRect(QPoint(12, 214), QPoint(319, 214)), QColor(128, 128, 128));
    p.fillRect(QRect(QPoint(13, 215), QPoint(319, 216)), Qt::white);
}

void frmAbout::close()
{
    // Stops the timer first so no tick runs while the box is going away. With WA_DeleteOnClose,
    // QWidget::close leads to deletion, and the destructor then enables the owner.
    Timer1.stop();
    hide();
    QWidget::close();
}

} // namespace xq
