/*
 * Picture commands of the tool. They resample a picture into a bitmap of a given size, save any
 * picture as a 256-colour bitmap, and scramble or unscramble a frame picture file. The scramble
 * pair shares convertFile, which reads the input bytes, converts them, and treats an empty result
 * as a refusal. Its output is written with writeFileAtomically through writeOutput. resize and
 * save256 write their bitmaps through the imaging calls themselves.
 */
#include "tool/commands.h"

#include "imaging/clsdib.h"
#include "imaging/picturefiles.h"
#include "imaging/resample.h"
#include "platform/paths.h"


namespace xq::tool {
namespace {

int resize(const QStringList &args);
int save256(const QStringList &args);
int scramble(const QStringList &args);
int unscramble(const QStringList &args);

const Command kResize{"resize", "resize METHOD WIDTH HEIGHT IN OUT  (METHOD 0 nearest, 1 smooth, 2 bilinear, 3 cubic)",
                      resize};
const Command kSave256{"save256", "save256 IN OUT", save256};
const Command kScramble{"scramble", "scramble IN OUT", scramble};
const Command kUnscramble{"unscramble", "unscramble IN OUT", unscramble};

// A whole non-negative number argument, or -1.
int number(const QString &text)
{
    // "12" gives 12, while "-3" and "abc" both give -1. A negative or unreadable argument
    // therefore fails the same check and leads to usage.
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 ? value : -1;
}

int writeOutput(const QString &fileName, const QByteArray &bytes)
{
    QString error;
    return writeFileAtomically(fileName, bytes, &error) ? 0 : fail(error);
}

// Picture -> 24-bit surface -> resampled surface -> bitmap file.
int resize(const QStringList &args)
{
    if (args.size() != 5)
        return usage(kResize);
    const int method = number(args[0]), width = number(args[1]), height = number(args[2]);
    // METHOD must lie from 0 to CubicConvolution. A width or height of 0 or 1 passes this check
    // and is left to ResizeDIB, whose failure produces the resize message.
    if (method < 0 || method > CubicConvolution || width < 0 || height < 0)
        return usage(kResize);
    QImage picture;
    QString error;
    if (!loadPicture(picture, args[3], &error))
        return fail(error);
    ClsDIB source, result;
    // The source is made as a 24-bit surface before ResizeDIB resamples it into `result`.
    if (!DIBFromPicture(source, QString(), picture, true, 24))
        return fail(QStringLiteral("cannot make a surface of ") + args[3]);
    if (!ResizeDIB(method, result, source, width, height))
        return fail(QStringLiteral("cannot resize to %1 x %2 (each side must be at least 2)").arg(width).arg(height));
    return result.SaveBMP(args[4], &error) ? 0 : fail(error);
}

// Any picture, scrambled frame pictures included, as a 256-colour bitmap.
int save256(const QStringList &args)
{
    if (args.size() != 2)
        return usage(kSave256);
    QImage picture;
    QString error;
    if (!LoadFramePicture(picture, args[0], &error))
        return fail(error);
    // Save256ColorBitmap reports failure with a non-zero result rather than false.
    if (Save256ColorBitmap(picture, args[1], &error) != 0)
        return fail(error);
    return 0;
}

// Reads IN, converts its bytes (empty = refused with `refusal`) and writes OUT.
int convertFile(const Command &command, const QStringList &args, QByteArray (*convert)(const QByteArray &),
                const QString &refusal)
{
    if (args.size() != 2)
        return usage(command);
    QByteArray bytes;
    QString error;
    if (!readPictureFileBytes(args[0], bytes, &error))
        return fail(error);
    const QByteArray converted = convert(bytes);
    // An empty conversion is the converter's refusal. For example, scrambling a 50-byte file ends
    // with "IN is too short to scramble (at least 101 bytes)".
    if (converted.isEmpty())
        return fail(args[0] + refusal);
    return writeOutput(args[1], converted);
}

int scramble(const QStringList &args)
{
    return convertFile(kScramble, args, scrambleFramePicture,
                       QStringLiteral(" is too short to scramble (at least 101 bytes)"));
}

int unscramble(const QStringList &args)
{
    return convertFile(kUnscramble, args, unscrambleFramePicture, QStringLiteral(" is not a scrambled picture"));
}

} // namespace

// The picture commands. Frame library commands live in a file of their own.
std::vector<Command> imagingCommands()
{
    return {kResize, kSave256, kScramble, kUnscramble};
}

} // namespace xq::tool
