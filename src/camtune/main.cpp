#include "platform/fonts.h"
#include "platform/settings.h"
#include "shell/skins.h"

#include <QApplication>
#include <QWidget>

// Until the camera settings screen lands: one skinned window of the right size.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    xq::installFontSubstitutes();
    QWidget window;
    window.setWindowTitle(QStringLiteral("摄像头设置"));
    window.setFixedSize(800, 600);
    xq::ShowSkin(&window, xq::readSetting(QStringLiteral("skinid"), QStringLiteral("101")).toInt());
    window.show();
    return app.exec();
}
