/*
 * Makes the three kinds of body the share server sends for a set. These are the HTML page, the
 * composed sheet as a JPEG and one shot as a JPEG. Each function reads psinfo.dat afresh and fails
 * if the set does not open. Both image paths end in the jpeg helper, which encodes into the
 * SharedFile's body at kShareJpegQuality and sets its type.
 */
#include "share/sharepages.h"

#include "imaging/clsdib.h"
#include "imaging/picturefiles.h"
#include "print/composition.h"
#include "print/photoset.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

namespace xq {
namespace {

bool jpeg(const QImage &picture, SharedFile &file, QString *error)
{
    // The buffer writes straight into file.body; file.type is set only when encoding succeeds.
    QBuffer buffer(&file.body);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kShareJpegQuality);
    // A null picture fails before the writer is asked to encode it.
    if (picture.isNull() || !writer.write(picture)) {
        if (error)
            *error = QStringLiteral("cannot encode a JPEG: %1").arg(writer.errorString());
        return false;
    }
    file.type = "image/jpeg";
    return true;
}

} // namespace

bool sharePage(const QString &setPath, const QString &setName, SharedFile &file)
{
    PsInfo info;
    if (!ReadPsInfo(setPath, info))
        return false;
    // The shots are numbered from 1 in their addresses, matching "N.jpg", which makeSharedFile
    // maps back to slot N − 1. A slot whose file is missing gets no image.
    QString shots;
    // A set given up half-way shows the shots it has.
    for (int i = 0; i < info.slotCount; ++i)
        if (QFileInfo::exists(shotFile(setPath, i)))
            shots += QStringLiteral("<img src=\"%1.jpg\" alt=\"第 %1 张\">\n").arg(i + 1);
    // No scripts, no outside resources; the address carries the token, so
    // no referrer is sent anywhere.
    const QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"referrer\" content=\"no-referrer\">\n<title>星趣拍</title>\n"
        "<style>body{margin:0;padding:8px;font-family:sans-serif;text-align:center}"
        "img{display:block;max-width:100%;height:auto;margin:8px auto}"
        "a{display:inline-block;margin:8px;padding:12px 28px;background:#2c7de6;color:#fff;"
        "text-decoration:none;border-radius:6px;font-size:1.2em}</style></head>\n<body>\n"
        "<img src=\"sheet.jpg\" alt=\"大头贴\">\n"
        "<a href=\"download.jpg\" download=\"xingqu-%1.jpg\">下载照片</a>\n%2</body></html>\n")
                             .arg(setName, shots);
    // %1 fills both the download's file name and nothing else; %2 is the block of image lines
    // built above.
    file.body = page.toUtf8();
    file.type = "text/html; charset=utf-8";
    return true;
}

bool shareSheet(const QString &setPath, SharedFile &file, QString *error)
{
    PsInfo info;
    TemplateSlots layout;
    if (!ReadPsInfo(setPath, info) || !readTemplateSlots(info.templateId, layout)) {
        if (error)
            *error = QStringLiteral("the set does not open");
        return false;
    }
    ClsDIB canvas;
    // Composed at the saved-sheet canvas size; a failure here leaves its own reason in *error.
    if (!ComposeSheet(kSaveCanvas.width(), kSaveCanvas.height(), setPath, layout, canvas, error))
        return false;
    return jpeg(canvas.toImage(), file, error);
}

bool shareShot(const QString &setPath, int slot, SharedFile &file, QString *error)
{
    PsInfo info;
    // The slot from makeSharedFile may be −1 (a non-numeric name) or past the template's slots;
    // both answer "no such shot" without touching the disk.
    if (!ReadPsInfo(setPath, info) || slot < 0 || slot >= info.slotCount) {
        if (error)
            *error = QStringLiteral("no such shot");
        return false;
    }
    ClsDIB shot;
    if (!LoadFrameDIB(shot, shotFile(setPath, slot), error))
        return false;
    return jpeg(shot.toImage(), file, error);
}

} // namespace xq
