#include "shell/skins.h"

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/regularfile.h"
#include "shell/appstate.h"

#include <QFile>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

namespace xq {

QByteArray skinResource(int id)
{
    QFile file(QStringLiteral(":/skins/%1").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString SkinFile()
{
    return programFile(QStringLiteral("skin.jpg"));
}

QPixmap writeSkinFile(int id)
{
    const QByteArray bytes = skinResource(id);
    if (bytes.isEmpty()) {
        logWarning(QStringLiteral("skin %1: there is no such skin").arg(id));
        return {};
    }
    // The file is for other programs; the screen shows the skin from memory,
    // so a folder that cannot be written costs the copy, not the skin.
    // Every screen shows its skin, several a set: the file is written (and
    // synced) only when it holds another skin, or none.
    QByteArray current;
    const bool written = readRegularFile(SkinFile(), bytes.size(), current) && current == bytes;
    QString error;
    if (!written && !writeFileAtomically(SkinFile(), bytes, &error))
        logWarning(QStringLiteral("skin %1: %2").arg(id).arg(error));
    QPixmap picture;
    picture.loadFromData(bytes); // the loader tells JPEG from bitmap by content
    return picture;
}

void ShowSkin(QWidget *screen, int id)
{
    const QPixmap picture = writeSkinFile(id);
    QPalette palette = screen->palette();
    if (picture.isNull()) {
        palette.setBrush(QPalette::Window, palette.color(QPalette::Window));
    } else {
        // A brush texture tiles from the top left: an 800 × 600 skin exactly
        // fills its screen, a smaller window shows its top-left part.
        palette.setBrush(QPalette::Window, QBrush(picture));
    }
    screen->setPalette(palette);
    screen->setAutoFillBackground(true);
}

int currentSkinId()
{
    bool ok = false;
    const int id = appState().SkinId.toInt(&ok);
    return ok ? id : 0;
}

} // namespace xq
