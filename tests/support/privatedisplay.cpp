/*
 * Gives a test its own X server and reads the screen back with command-line X tools. The
 * constructor starts Xvfb, reads the display number it reports, points DISPLAY at it and waits
 * until xdotool sees the requested screen size. With openbox, it also waits for the window manager
 * to announce itself on the root window. The queries shell out through run: grab captures one
 * frame with GStreamer, windows combines windowIds with xwininfo geometry, and managedStacking
 * parses property. The destructor restores DISPLAY and stops openbox before Xvfb.
 */
#include "privatedisplay.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace xq::test {
namespace {

// Returns an empty string on a 30 s timeout or a crash. A non-zero exit still returns its output.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Reads an integer after "label:" in xwininfo's output. A missing label gives 0.
int field(const QString &text, const QString &label)
{
    const QRegularExpression line(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)"));
    return line.match(text).captured(1).toInt();
}

} // namespace

// Only checks that the programs are found on PATH, not that they run.
bool havePrivateDisplayTools(PrivateDisplay::Manager manager)
{
    for (const char *tool : {"Xvfb", "xdotool", "xwininfo", "xprop", "gst-launch-1.0"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return manager == PrivateDisplay::Manager::None || !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

PrivateDisplay::PrivateDisplay(QSize size, Manager manager) : size_(size)
{
    // -displayfd: the server picks a free display number and writes it to
    // its standard output once it accepts clients.
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp")});
    if (!server_.waitForStarted(10000)) {
        error_ = QStringLiteral("Xvfb did not start");
        return;
    }
    QByteArray number;
    // Each wait may take up to 20 s, and output may arrive in pieces, so it reads until the
    // newline that ends the number.
    while (!number.endsWith('\n') && server_.waitForReadyRead(20000))
        number += server_.readAllStandardOutput();
    if (!number.endsWith('\n')) {
        error_ = QStringLiteral("Xvfb gave no display number");
        return;
    }
    // name_ is set only here, so ok() stays false and the destructor leaves DISPLAY alone when no
    // number came.
    name_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    previousDisplay_ = qgetenv("DISPLAY");
    // DISPLAY is set before the readiness check, because xdotool finds the server through it.
    qputenv("DISPLAY", name_.toLatin1());
    // Ready once a client is answered with the screen's size.
    const QString expected = QStringLiteral("%1 %2").arg(size.width()).arg(size.height());
    // The check fails with a wrong screen size too, so the server that answers is the one just
    // started.
    if (!QTest::qWaitFor([&] { return run(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}).trimmed() == expected; },
                         20000)) {
        error_ = QStringLiteral("Xvfb on %1 answers no client").arg(name_);
        return;
    }
    if (manager == Manager::None)
        return;
    // Its own settings only: no menu or autostart of the machine's desktop.
    manager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // Managing once it names itself on the root window.
    if (!manager_.waitForStarted(10000) ||
        !QTest::qWaitFor([&] { return property(QStringLiteral("root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")).contains(QLatin1String("0x")); },
                         20000))
        error_ = QStringLiteral("openbox did not start on %1").arg(name_);
}

PrivateDisplay::~PrivateDisplay()
{
    if (!name_.isEmpty())
        qputenv("DISPLAY", previousDisplay_);
    // The manager is stopped first, while its X server still exists. A process that ignores
    // terminate is killed after 10 s.
    for (QProcess *process : {&manager_, &server_}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(10000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

QImage PrivateDisplay::grab() const
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("screen.png"));
    // The pipeline captures one frame from this display and writes it as PNG. If it fails, the
    // file is missing and the null image stays null after conversion.
    run(QStringLiteral("gst-launch-1.0"),
        {QStringLiteral("-q"), QStringLiteral("ximagesrc"), QStringLiteral("display-name=") + name_,
         QStringLiteral("show-pointer=false"), QStringLiteral("num-buffers=1"), QStringLiteral("!"),
         QStringLiteral("videoconvert"), QStringLiteral("!"), QStringLiteral("pngenc"), QStringLiteral("!"),
         QStringLiteral("filesink"), QStringLiteral("location=") + file});
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

QStringList PrivateDisplay::windowIds(const QString &pattern) const
{
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), pattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString PrivateDisplay::property(const QString &window, const QString &name) const
{
    const QStringList where = window == QLatin1String("root") ? QStringList{QStringLiteral("-root")}
                                                               : QStringList{QStringLiteral("-id"), window};
    // "NAME(TYPE) = value", or "NAME(WINDOW): window id # 0x…" for windows.
    const QRegularExpression form(QStringLiteral("^[^(]+\\([^)]*\\)\\s*[=:]\\s*(.*)$"),
                                  QRegularExpression::DotMatchesEverythingOption);
    // DotMatchesEverything lets the capture take values that run over several lines. Output that
    // does not match gives an empty string.
    return form.match(run(QStringLiteral("xprop"), where + QStringList{name})).captured(1).trimmed();
}

QStringList PrivateDisplay::managedStacking() const
{
    QStringList ids;
    const QString list = property(QStringLiteral("root"), QStringLiteral("_NET_CLIENT_LIST_STACKING"));
    // The ids follow the "#" as comma-separated hex and are turned into decimal to match what
    // xdotool prints. For example, 0x400007 becomes 4194311.
    for (const QString &id : list.mid(list.indexOf(QLatin1Char('#')) + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << QString::number(id.trimmed().toULongLong(nullptr, 16));
    return ids;
}

QList<QRect> PrivateDisplay::windows(const QString &pattern) const
{
    QList<QRect> found;
    for (const QString &id : windowIds(pattern)) {
        const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        // A window that xwininfo prints nothing for is skipped, so the list may be shorter than
        // windowIds.
        if (info.isEmpty())
            continue;
        found.append(QRect(field(info, QStringLiteral("Absolute upper-left X")),
                           field(info, QStringLiteral("Absolute upper-left Y")), field(info, QStringLiteral("Width")),
                           field(info, QStringLiteral("Height"))));
    }
    return found;
}

} // namespace xq::test
