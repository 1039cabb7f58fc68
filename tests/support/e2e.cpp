#include "e2e.h"

#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>

namespace xq::test {

bool haveDisplay()
{
    return !qEnvironmentVariable("DISPLAY").isEmpty() && QGuiApplication::platformName() == QLatin1String("xcb");
}

namespace {

// Copies the shipped data of the built program folder (templates, frames,
// sounds), so the studio under test has what a fresh install has.
void copyData(const QDir &from, const QDir &to)
{
    for (const QFileInfo &entry : from.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir()) {
            to.mkpath(entry.fileName());
            copyData(QDir(entry.filePath()), QDir(to.filePath(entry.fileName())));
        } else if (!entry.isExecutable()) {
            QFile::copy(entry.filePath(), to.filePath(entry.fileName()));
        }
    }
}

} // namespace

RunningStudio::RunningStudio()
{
    copyData(QDir(builtAppFolder()), QDir(home_.path()));
    // The studio under test never reaches the outside network: its banner is
    // off unless a test points it at a server of its own.
    setSetting(QStringLiteral("adurl"), QString());
}

void RunningStudio::setSetting(const QString &key, const QString &value) const
{
    QSettings store(config_.path() + QStringLiteral("/xqpai/xqpai.ini"), QSettings::IniFormat);
    store.setValue(QStringLiteral("config/") + key, value);
}

QString RunningStudio::setting(const QString &key) const
{
    const QSettings store(config_.path() + QStringLiteral("/xqpai/xqpai.ini"), QSettings::IniFormat);
    return store.value(QStringLiteral("config/") + key).toString();
}

RunningStudio::~RunningStudio()
{
    for (QProcess *p : processes_) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
        delete p;
    }
}

QProcess *RunningStudio::start(const QString &program, const QStringList &arguments)
{
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XQPAI_HOME"), home_.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!env.contains(QStringLiteral("XQPAI_CAMERA")))
        env.insert(QStringLiteral("XQPAI_CAMERA"), QStringLiteral("test"));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(builtAppFolder() + QLatin1Char('/') + program, arguments);
    processes_.append(p);
    return p;
}

bool RunningStudio::waitForMainScreen(int timeoutMs)
{
    // The splash hands over two seconds after the main screen is shown; the
    // main screen's top-left corner then shows the skin, not the splash.
    QTest::qWait(2500);
    return QTest::qWaitFor([&] { return grabScreen().pixelColor(mainScreenOrigin() + QPoint(5, 5)) != Qt::black; },
                           timeoutMs);
}

bool waitForPrintScreen(const QString &setFolder, const QString &lastShot, int timeoutMs)
{
    const QDir set(setFolder);
    return QTest::qWaitFor(
        [&] {
            const QFileInfo psinfo(set.filePath(QStringLiteral("psinfo.dat")));
            const QFileInfo shot(set.filePath(lastShot));
            return psinfo.exists() && shot.exists() && psinfo.lastModified() >= shot.lastModified();
        },
        timeoutMs);
}

QImage RunningStudio::grabScreen() const
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

QPoint RunningStudio::mainScreenOrigin() const
{
    const QRect g = QGuiApplication::primaryScreen()->geometry();
    return g.center() - QRect(0, 0, 800, 600).center();
}

void RunningStudio::click(QPoint p) const
{
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                       QStringLiteral("click"), QStringLiteral("1")});
}

void RunningStudio::key(const QString &keyName) const
{
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), keyName});
}

} // namespace xq::test
