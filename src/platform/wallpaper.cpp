/*
 * Sets the desktop wallpaper by running the running desktop's own setting program, chosen from
 * XDG_CURRENT_DESKTOP, with feh as the last try. Each helper reaches its program through run(),
 * and setFor() tries the helpers in order until one reports success. When all of them fail,
 * setWallpaper() logs the programs it tried and whether any is installed, and gives the customer a
 * matching reason. The setter is reached through a Seam, so a test can install a scripted one in
 * place of the desktop setter.
 */
#include "platform/wallpaper.h"

#include "platform/log.h"
#include "platform/seam.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

namespace xq {
namespace {

// Runs one setter with an argument list (no shell ever sees the file name)
// and waits a few seconds for it. True when it ran and exited with 0.
bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    QProcess process;
    // Only standard output is captured for the caller; the setter's error output passes through to
    // this program's own.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(path, arguments);
    // After 10 seconds without exiting, the child is killed and given one more second to be
    // reaped, and the call counts as failed.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    // A setter that crashed fails here even if its exit code happens to read 0.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString fileUri(const QString &file)
{
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
}

bool gsettingsSet(const QString &schema, const QString &key, const QString &value)
{
    return run(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, key, value});
}

// GNOME 42 and later keep a second picture for the dark style; older ones
// lack the key, so only the light one decides.
bool setGnome(const QString &file)
{
    const QString uri = fileUri(file);
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    if (!gsettingsSet(schema, QStringLiteral("picture-uri"), uri))
        return false;
    // Its result is ignored, since a desktop without the dark key has already taken the light
    // picture.
    gsettingsSet(schema, QStringLiteral("picture-uri-dark"), uri);
    return true;
}

bool setCinnamon(const QString &file)
{
    return gsettingsSet(QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"),
                        fileUri(file));
}

bool setMate(const QString &file)
{
    // This key takes a plain path, not a URI.
    return gsettingsSet(QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"), file);
}

// Plasma takes a script; the file name enters it as a JSON string literal,
// so no character of it can change the script.
bool setKde(const QString &file)
{
    const QString literal = QString::fromUtf8(
        QJsonDocument(QJsonArray{fileUri(file)}).toJson(QJsonDocument::Compact));
    const QString script = QStringLiteral("var f = %1[0]; desktops().forEach(function (d) {"
                                          " d.wallpaperPlugin = 'org.kde.image';"
                                          " d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];"
                                          " d.writeConfig('Image', f); });")
                               .arg(literal);
    // --print-reply makes dbus-send wait for the answer, so a refused call shows up as a nonzero
    // exit.
    return run(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--type=method_call"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                QStringLiteral("org.kde.PlasmaShell.evaluateScript"), QStringLiteral("string:") + script});
}

// XFCE keeps one picture per monitor and workspace: every "last-image"
// property it lists is set.
bool setXfce(const QString &file)
{
    QByteArray listing;
    const QString channel = QStringLiteral("xfce4-desktop");
    if (!run(QStringLiteral("xfconf-query"), {QStringLiteral("-c"), channel, QStringLiteral("-l")}, &listing))
        return false;
    bool any = false;
    for (const QByteArray &line : listing.split('\n')) {
        const QString property = QString::fromUtf8(line.trimmed());
        // run() comes before "|| any", so the property is still set after an earlier one has
        // succeeded; reversing the operands would skip every property after the first success.
        if (property.endsWith(QLatin1String("/last-image")))
            any = run(QStringLiteral("xfconf-query"),
                      {QStringLiteral("-c"), channel, QStringLiteral("-p"), property, QStringLiteral("-s"), file}) ||
                  any;
    }
    // False when the listing names no last-image property or every single set failed.
    return any;
}

bool setFeh(const QString &file)
{
    return run(QStringLiteral("feh"), {QStringLiteral("--bg-scale"), file});
}

// The programs that the setters for `desktop` run, feh last.
QStringList settingPrograms(const QString &desktop)
{
    QStringList programs;
    const auto is = [&desktop](const char *name) { return desktop.contains(QLatin1String(name)); };
    if (is("CINNAMON") || is("GNOME") || is("UNITY") || is("BUDGIE") || is("MATE"))
        programs << QStringLiteral("gsettings");
    if (is("KDE"))
        programs << QStringLiteral("dbus-send");
    if (is("XFCE"))
        programs << QStringLiteral("xfconf-query");
    // feh is always listed because setFor() always ends with it; for "XFCE" the log names
    // "xfconf-query, feh", and for an unset desktop only "feh".
    return programs << QStringLiteral("feh");
}

class DesktopWallpaperSetter final : public WallpaperSetter {
public:
    bool setWallpaper(const QString &file, QString *why) override
    {
        // Upper-cased and matched by substring, so a list such as "ubuntu:GNOME" matches GNOME.
        const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper();
        if (setFor(desktop, file))
            return true;
        const QStringList programs = settingPrograms(desktop);
        // This is what separates "not installed" from "did not take" in both the log and the
        // customer's reason.
        const bool anyInstalled = std::any_of(programs.begin(), programs.end(), [](const QString &program) {
            return !QStandardPaths::findExecutable(program).isEmpty();
        });
        logWarning(QStringLiteral("wallpaper: desktop \"%1\": %2 %3")
                       .arg(desktop, programs.join(QStringLiteral(", ")),
                            anyInstalled ? QStringLiteral("did not take %1").arg(file)
                                         : QStringLiteral("not installed")));
        if (why)
            *why = anyInstalled ? QStringLiteral("桌面没有接受这张墙纸。")
                                : QStringLiteral("这台电脑上没有可以设置墙纸的桌面程序。");
        return false;
    }

private:
    static bool setFor(const QString &desktop, const QString &file)
    {
        const auto is = [&desktop](const char *name) { return desktop.contains(QLatin1String(name)); };
        // Cinnamon also names itself GNOME in some sessions, so it goes first.
        if (is("CINNAMON") && setCinnamon(file))
            return true;
        // A desktop whose setter fails falls through to the later checks and finally to feh.
        if ((is("GNOME") || is("UNITY") || is("BUDGIE")) && setGnome(file))
            return true;
        if (is("KDE") && setKde(file))
            return true;
        if (is("XFCE") && setXfce(file))
            return true;
        if (is("MATE") && setMate(file))
            return true;
        return setFeh(file);
    }
};

// The constructor is constexpr, so the seam exists before any other code runs; the real setter is
// made on the first wallpaperSetter() call.
constinit Seam<WallpaperSetter> setterSeam(makeDesktopWallpaperSetter);

} // namespace

std::unique_ptr<WallpaperSetter> makeDesktopWallpaperSetter()
{
    return std::make_unique<DesktopWallpaperSetter>();
}

void setWallpaperSetter(std::unique_ptr<WallpaperSetter> setter)
{
    setterSeam.set(std::move(setter));
}

WallpaperSetter &wallpaperSetter()
{
    return setterSeam.get();
}

QString wallpaperFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/xqpai/xqpai.bmp");
}

} // namespace xq
