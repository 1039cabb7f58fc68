#pragma once
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace xq::test {

// Runs the real xingqu from the built program folder on the X display, in a
// program folder of its own and with the virtual camera.
class RunningStudio {
public:
    RunningStudio();
    ~RunningStudio();

    // Starts a copy of xingqu, or of another program of the folder with its
    // arguments; returns the process (owned by this object).
    QProcess *start(const QString &program = QStringLiteral("xingqu"), const QStringList &arguments = {});
    // Waits until the main screen is up and enabled (after the splash).
    bool waitForMainScreen(int timeoutMs = 15000);
    // The whole screen as the user sees it.
    QImage grabScreen() const;
    // Top-left corner of the centred 800 × 600 main screen.
    QPoint mainScreenOrigin() const;
    // Clicks at a point of the main screen with the real pointer.
    void click(QPoint screenPoint) const;
    void key(const QString &keyName) const;

    // The settings the programs under test share.
    QString setting(const QString &key) const;
    void setSetting(const QString &key, const QString &value) const;

    QString home() const { return home_.path(); }
    QString config() const { return config_.path(); }

private:
    QTemporaryDir home_;
    QTemporaryDir config_;
    QList<QProcess *> processes_;
};

// Waits until the print screen has taken over the set in `setFolder` after
// its shot `lastShot`: the frame selection writes psinfo.dat before the
// first shot, the print screen writes it again after the last.
bool waitForPrintScreen(const QString &setFolder, const QString &lastShot, int timeoutMs = 20000);

// True when an X display is available.
bool haveDisplay();

} // namespace xq::test
