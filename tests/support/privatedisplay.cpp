#include "privatedisplay.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace xq::test {
namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

int field(const QString &text, const QString &label)
{
    const QRegularExpression line(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)"));
    return line.match(text).captured(1).toInt();
}

} // namespace

bool havePrivateDisplayTools()
{
    for (const char *tool : {"Xvfb", "xdotool", "xwininfo", "gst-launch-1.0"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}

PrivateDisplay::PrivateDisplay(QSize size) : size_(size)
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
    while (!number.endsWith('\n') && server_.waitForReadyRead(20000))
        number += server_.readAllStandardOutput();
    if (!number.endsWith('\n')) {
        error_ = QStringLiteral("Xvfb gave no display number");
        return;
    }
    name_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    previousDisplay_ = qgetenv("DISPLAY");
    qputenv("DISPLAY", name_.toLatin1());
    // Ready once a client is answered with the screen's size.
    const QString expected = QStringLiteral("%1 %2").arg(size.width()).arg(size.height());
    if (!QTest::qWaitFor([&] { return run(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}).trimmed() == expected; },
                         20000))
        error_ = QStringLiteral("Xvfb on %1 answers no client").arg(name_);
}

PrivateDisplay::~PrivateDisplay()
{
    if (!name_.isEmpty())
        qputenv("DISPLAY", previousDisplay_);
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(10000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
}

QImage PrivateDisplay::grab() const
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("screen.png"));
    run(QStringLiteral("gst-launch-1.0"),
        {QStringLiteral("-q"), QStringLiteral("ximagesrc"), QStringLiteral("display-name=") + name_,
         QStringLiteral("show-pointer=false"), QStringLiteral("num-buffers=1"), QStringLiteral("!"),
         QStringLiteral("videoconvert"), QStringLiteral("!"), QStringLiteral("pngenc"), QStringLiteral("!"),
         QStringLiteral("filesink"), QStringLiteral("location=") + file});
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}

QList<QRect> PrivateDisplay::windows(const QString &pattern) const
{
    QList<QRect> found;
    const QStringList ids = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                            QStringLiteral("--name"), pattern})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        if (info.isEmpty())
            continue;
        found.append(QRect(field(info, QStringLiteral("Absolute upper-left X")),
                           field(info, QStringLiteral("Absolute upper-left Y")), field(info, QStringLiteral("Width")),
                           field(info, QStringLiteral("Height"))));
    }
    return found;
}

} // namespace xq::test
