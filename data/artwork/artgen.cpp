// Makes the program's own artwork and sounds at build time, so no binary
// artwork lives in the source tree. Usage: xq_artgen pictures|sounds|icons FOLDER
#include "artgen.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>
#include <cstdio>

namespace artgen {

// QSaveFile writes to a temporary file and replaces `path` only on commit(), so a failed write
// leaves any earlier file untouched.
bool savePicture(const QImage &picture, const QString &path, const char *format, int quality)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        QImageWriter writer(&file, format);
        writer.setQuality(quality);
        if (writer.write(picture) && file.commit())
            return true;
    }
    std::fprintf(stderr, "xq_artgen: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace artgen

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    // args.value(1) is empty when missing, so this check needs exactly a mode and a folder; a
    // usage error exits with 2, a write failure with 1.
    if (args.size() != 3
        || (mode != QLatin1String("pictures") && mode != QLatin1String("sounds") && mode != QLatin1String("icons"))) {
        std::fprintf(stderr, "usage: xq_artgen pictures|sounds|icons FOLDER\n");
        return 2;
    }
    const QString folder = args.at(2);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "xq_artgen: cannot make %s\n", qPrintable(folder));
        return 1;
    }
    bool ok = false;
    // The && chain stops at the first writer that fails.
    if (mode == QLatin1String("pictures"))
        ok = artgen::writeSkins(folder) && artgen::writePictures(folder) && artgen::writePanelIcons(folder);
    else if (mode == QLatin1String("sounds"))
        ok = artgen::writeSounds(folder);
    else
        ok = artgen::writeAppIcons(folder);
    return ok ? 0 : 1;
}
