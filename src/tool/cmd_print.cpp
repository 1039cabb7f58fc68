/*
 * Photo set commands: list the sets with their template and slot count, compose a set's whole
 * sheet or one slot's photo into a bitmap file, and read or set the operator's count of paper in
 * the printer. The sheet and photo commands open a set through openSet, which reads psinfo.dat. If
 * the set's program folder has a dttMB.dat, openSet first sets XQPAI_HOME to that folder in this
 * process. Sizes typed by the operator pass through parseSize, which allows 2 to kMaxSide on each
 * side.
 */
#include "tool/commands.h"

#include "platform/paths.h"
#include "print/composition.h"
#include "print/paper.h"
#include "print/photoset.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace xq::tool {
namespace {

int listSets(const QStringList &args);
int writeSheet(const QStringList &args);
int writePhoto(const QStringList &args);
int paper(const QStringList &args);

const Command kSets{"sets", "sets [PROGRAM_FOLDER]", listSets};
const Command kSheet{"sheet", "sheet SETFOLDER OUT [WIDTH HEIGHT]", writeSheet};
const Command kPhoto{"photo", "photo SETFOLDER SLOT OUT WIDTH HEIGHT", writePhoto};
const Command kPaper{"paper", "paper [SHEETS|off]", paper};

// Sizes an operator may ask for: enough for any print, small enough to be
// allocated without doubt.
constexpr int kMaxSide = 20000;

// For example, "3000 2000" is accepted, while "1 500", "30000 10" and any non-number are refused.
// `size` is overwritten even when the check fails.
bool parseSize(const QString &width, const QString &height, QSize &size)
{
    bool okW = false;
    bool okH = false;
    size = QSize(width.toInt(&okW), height.toInt(&okH));
    return okW && okH && size.width() >= 2 && size.height() >= 2 && size.width() <= kMaxSide &&
           size.height() <= kMaxSide;
}

// A set folder lies in "photo/" of its program folder, whose template
// database describes it; sets found elsewhere use this tool's own folder.
QString openSet(const QString &folder, PsInfo &info, QString &error)
{
    const QFileInfo set(folder);
    if (!set.isDir()) {
        error = QStringLiteral("not a folder: ") + folder;
        return {};
    }
    // The set folder's grandparent. For example, ".../prog/photo/set1" gives ".../prog".
    const QDir programDir(set.absoluteFilePath() + QStringLiteral("/../.."));
    // XQPAI_HOME changes only when that folder has a template database; otherwise the set is read
    // against the current settings.
    if (QFileInfo::exists(programDir.filePath(QStringLiteral("dttMB.dat"))))
        qputenv("XQPAI_HOME", QDir::cleanPath(programDir.absolutePath()).toLocal8Bit());
    const QString path = set.absoluteFilePath() + QLatin1Char('/');
    if (!ReadPsInfo(path, info)) {
        error = folder + QStringLiteral(": psinfo.dat does not open (missing, damaged or its template is gone)");
        return {};
    }
    return path;
}

int writeCanvas(const ClsDIB &canvas, const QString &out)
{
    QString error;
    if (!writeSheetBitmap(canvas, out, &error))
        return fail(error);
    return 0;
}

// One line per set, oldest first: name, template id, slot count and
// whether the print screen can open it.
int listSets(const QStringList &args)
{
    if (args.size() > 1)
        return usage(kSets);
    // With a folder argument, the sets are listed from that program folder instead of this tool's
    // own.
    if (!args.isEmpty() && !useProgramFolder(args.first()))
        return fail(QStringLiteral("not a folder: ") + args.first());
    QTextStream out(stdout);
    for (const QString &name : listPhotoSets()) {
        PsInfo info;
        // A set that does not open is still listed, with whatever ReadPsInfo left in `info`.
        const bool opens = ReadPsInfo(photoSetPath(name), info);
        out << name << " template " << info.templateId << " slots " << info.slotCount << ' '
            << (opens ? "opens" : "does-not-open") << '\n';
    }
    return 0;
}

int writeSheet(const QStringList &args)
{
    // Without WIDTH and HEIGHT the sheet uses kSaveCanvas; with both, they must pass parseSize.
    QSize size = kSaveCanvas;
    if ((args.size() != 2 && args.size() != 4) || (args.size() == 4 && !parseSize(args[2], args[3], size)))
        return usage(kSheet);
    PsInfo info;
    QString error;
    const QString set = openSet(args[0], info, error);
    TemplateSlots layout;
    if (set.isEmpty() || !readTemplateSlots(info.templateId, layout))
        return fail(error.isEmpty() ? QStringLiteral("template %1 is gone").arg(info.templateId) : error);
    ClsDIB canvas;
    if (!ComposeSheet(size.width(), size.height(), set, layout, canvas, &error))
        return fail(error);
    return writeCanvas(canvas, args[1]);
}

int writePhoto(const QStringList &args)
{
    QSize size;
    bool okSlot = false;
    // QList::value returns an empty string when there are fewer than two arguments, so toInt fails
    // before args[1] is read directly.
    const int slot = args.value(1).toInt(&okSlot);
    if (args.size() != 5 || !okSlot || !parseSize(args[3], args[4], size))
        return usage(kPhoto);
    PsInfo info;
    QString error;
    const QString set = openSet(args[0], info, error);
    if (set.isEmpty())
        return fail(error);
    // SLOT counts from 1 for the operator; slot 1 is passed to ComposePhoto as index 0.
    if (slot < 1 || slot > info.slotCount)
        return fail(QStringLiteral("the set has slots 1 to %1").arg(info.slotCount));
    ClsDIB canvas;
    if (!ComposePhoto(size.width(), size.height(), set, slot - 1, canvas, &error))
        return fail(error);
    return writeCanvas(canvas, args[2]);
}

// The operator's count of the sheets in the printer: set it after filling
// the printer (off: no paper counted), or read it with the prints so far.
int paper(const QStringList &args)
{
    if (args.size() > 1)
        return usage(kPaper);
    if (args.size() == 1) {
        bool ok = false;
        const int sheets = args[0].toInt(&ok);
        // "off" is tested before `ok`, since "off" never parses as a number and would otherwise
        // lead to usage.
        if (args[0] == QLatin1String("off"))
            setPaperLeft(std::nullopt);
        else if (!ok || sheets < 0 || sheets > kMaxPaperLeft)
            return usage(kPaper);
        else
            setPaperLeft(sheets);
    }
    // The report is printed after any change, so it shows the value paperLeft now returns along
    // with the warning level and the print count.
    const std::optional<int> left = paperLeft();
    QTextStream out(stdout);
    out << "paperleft " << (left ? QString::number(*left) : QStringLiteral("off")) << '\n'
        << "paperwarn " << paperWarnLevel() << '\n'
        << "printcount " << printCount() << '\n';
    return 0;
}

} // namespace

std::vector<Command> printCommands()
{
    return {kSets, kSheet, kPhoto, kPaper};
}

} // namespace xq::tool
