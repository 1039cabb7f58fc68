/*
 * Frame library commands: make one frame's mask or thumbnail, fill in the missing companions of
 * every frame under a folder, report the mask region of a 256-colour picture, and list a library
 * with the companions each frame has. Each command checks its argument count first and answers
 * with usage on a mismatch. Every failure goes through fail, and the command returns fail's value.
 * prepare walks the categories and then their frames, counting what it made and what failed, so
 * one broken frame does not stop the rest.
 */
#include "tool/commands.h"

#include "frames/framelibrary.h"
#include "frames/maskregion.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace xq::tool {
namespace {

// Declared ahead because the Command constants below name these functions before they are defined.
int mask(const QStringList &args);
int thumb(const QStringList &args);
int prepare(const QStringList &args);
int region(const QStringList &args);
int frames(const QStringList &args);

// Each entry pairs the word typed on the command line and the usage text given to usage with the
// function that runs it.
const Command kMask{"mask", "mask FRAME OUT", mask};
const Command kThumb{"thumb", "thumb FRAME OUT", thumb};
const Command kPrepare{"prepare", "prepare BKG", prepare};
const Command kRegion{"region", "region MASK", region};
const Command kFrames{"frames", "frames [PROGRAM_FOLDER]", frames};

int mask(const QStringList &args)
{
    if (args.size() != 2)
        return usage(kMask);
    QImage frame;
    QString error;
    // The || means MakeFrameMask runs only after the frame loaded, and `error` holds the message
    // of whichever step failed.
    if (!loadFrameFile(frame, args[0], &error) || !MakeFrameMask(frame, args[1], {}, &error))
        return fail(error);
    return 0;
}

int thumb(const QStringList &args)
{
    if (args.size() != 2)
        return usage(kThumb);
    QString error;
    // MakeFrameThumbnail takes the output first, so OUT (args[1]) comes before FRAME (args[0]).
    if (!MakeFrameThumbnail(args[1], args[0], &error))
        return fail(error);
    return 0;
}

// Makes the missing companions of one frame as the frame screens would on
// first use; returns how many it made and keeps the first failure.
int prepareFrame(const QString &frame, QString &error)
{
    // A frame can get up to three companions: two thumbnails and a mask. With the list thumbnail
    // present and the pick thumbnail and mask missing, this returns 2.
    int made = 0;
    for (const QString &thumbnail : {listThumbnailPath(frame), pickThumbnailPath(frame)}) {
        // A companion that is already usable is skipped, so running prepare twice makes nothing
        // the second time.
        if (companionUsable(thumbnail))
            continue;
        // On failure the count so far is returned and the mask is not tried. `error` tells the
        // caller that this frame failed.
        if (!MakeFrameThumbnail(thumbnail, frame, &error))
            return made;
        ++made;
    }
    const QString maskFile = maskPath(frame);
    if (!companionUsable(maskFile)) {
        QImage picture;
        if (!loadFrameFile(picture, frame, &error) || !MakeFrameMask(picture, maskFile, {}, &error))
            return made;
        ++made;
    }
    return made;
}

int prepare(const QStringList &args)
{
    // An empty argument would name the current folder and fill every
    // subfolder of it with companions.
    if (args.size() != 1 || args[0].isEmpty())
        return usage(kPrepare);
    const QDir root(args[0]);
    if (!root.exists())
        return fail(QStringLiteral("not a folder: ") + args[0]);

    int made = 0, failed = 0;
    for (const QString &category : frameCategories(root.path())) {
        const QString folder = categoryFolder(root.path(), category);
        for (const QString &name : listFrames(folder)) {
            QString error;
            // A frame whose preparation failed still adds the companions it made before failing.
            made += prepareFrame(folder + name, error);
            if (!error.isEmpty()) {
                ++failed;
                // fail is called only for its message; its return value is dropped so the walk
                // goes on with the next frame.
                fail(error);
            }
        }
    }
    // The total is printed even when some frames failed; the exit status then reports the
    // failures.
    QTextStream(stdout) << "made " << made << '\n';
    if (failed)
        return fail(QStringLiteral("%1 frames could not be prepared").arg(failed));
    return 0;
}

int region(const QStringList &args)
{
    if (args.size() != 1)
        return usage(kRegion);
    QImage picture;
    QString error;
    if (!loadFrameFile(picture, args[0], &error))
        return fail(error);
    // SetMaskRegion gets only 8-bit indexed pictures; other formats are refused before it runs.
    if (picture.format() != QImage::Format_Indexed8)
        return fail(args[0] + QStringLiteral(": not a 256-colour picture"));
    const QRegion cut = SetMaskRegion(picture, 0);
    const QRect box = cut.boundingRect();
    // The output is two lines, e.g. "rects 12" then "bounds 0 0 640 480" (x, y, width, height of
    // the region's bounding box).
    QTextStream(stdout) << "rects " << cut.rectCount() << '\n'
                        << "bounds " << box.x() << ' ' << box.y() << ' ' << box.width() << ' ' << box.height()
                        << '\n';
    return 0;
}

// Lists the frame library the way the frame selection lists it: each
// category, then its frames with which companions they have on disk. Only
// looks: a zero-length frame is left where it is.
int frames(const QStringList &args)
{
    if (args.size() > 1)
        return usage(kFrames);
    // With no argument the program folder is used. For example, "frames /opt/x" looks in
    // "/opt/x/bkg/".
    const QString root = (args.isEmpty() ? programFolder() : args[0]) + QStringLiteral("/bkg/");
    if (!QDir(root).exists())
        return fail(QStringLiteral("no frame library: ") + root);
    QTextStream out(stdout);
    const auto mark = [](const QString &file) { return QFile::exists(file) ? "yes" : "no"; };
    for (const QString &category : frameCategories(root)) {
        out << category << '\n';
        const QString folder = categoryFolder(root, category);
        // Each companion path is built from the frame's name and checked in the same category
        // folder.
        for (const QString &name : listFrames(folder, EmptyFrames::Keep))
            out << "  " << name << "  thumbnail " << mark(folder + listThumbnailPath(name)) << "  pick "
                << mark(folder + pickThumbnailPath(name)) << "  mask " << mark(folder + maskPath(name)) << '\n';
    }
    return 0;
}

} // namespace

std::vector<Command> frameCommands()
{
    return {kMask, kThumb, kPrepare, kRegion, kFrames};
}

} // namespace xq::tool
