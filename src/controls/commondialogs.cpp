/*
 * Wraps the platform prompts behind the picture open and save, font and colour dialogs, turning
 * the callers' plain values into the FileQuestion, QFont and QColor the prompts take and back.
 * Open and save share pictureDialog, which passes the caller's folder through startFolder and
 * writes the result back before asking. The font dialog keeps one FontChoice for the whole run in
 * a function-local static, so each call starts from the last confirmed answer.
 */
#include "controls/commondialogs.h"

#include "controls/colorvalue.h"
#include "platform/paths.h"
#include "platform/prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>

#include <cmath>

namespace xq {
namespace {

// The folder a picture dialog starts in: an existing folder (hidden ones
// too) with a final "/", otherwise the program folder.
QString startFolder(const QString &folder)
{
    // Trimming first makes a folder of only spaces count as empty, so it gives the program folder.
    QString start = folder.trimmed();
    if (start.isEmpty())
        return programFolder();
    if (!start.endsWith(QLatin1Char('/')))
        start += QLatin1Char('/');
    // Example: " /home/a/pics" becomes "/home/a/pics/" and is kept when that folder exists; a
    // missing path or a file gives programFolder().
    return QFileInfo(start).isDir() ? start : programFolder();
}

QString pictureDialog(QWidget *owner, bool save, const QString &title, QString &folder, const QString &filter)
{
    // The caller's folder is rewritten before the dialog opens, so it holds the normalised folder
    // even after a cancel.
    folder = startFolder(folder);
    FileQuestion question;
    question.save = save;
    question.confirmOverwrite = false;
    question.title = title;
    // A blank filter becomes the single pair "*.*|*.*", which lists every file.
    question.filter = filter.trimmed().isEmpty() ? QStringLiteral("*.*|*.*") : filter;
    question.folder = folder;
    return askForFile(owner, question);
}

FontChoice &keptFontChoice()
{
    // Built on first use and kept until the program ends, so every ShowFontDialog call shares it.
    static FontChoice choice;
    return choice;
}

} // namespace

QString ShowOpenDialog(QWidget *owner, const QString &title, QString &folder, const QString &filter)
{
    return pictureDialog(owner, false, title, folder, filter);
}

QString ShowSaveDialog(QWidget *owner, const QString &title, QString &folder, const QString &filter)
{
    return pictureDialog(owner, true, title, folder, filter);
}

QString defaultPictureFolder()
{
    return QDir::homePath() + QLatin1Char('/');
}

QString folderOf(const QString &path)
{
    // With no "/" lastIndexOf gives -1, so left(0) returns empty text; "a/b/c.bmp" gives "a/b/".
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

FontChoice ShowFontDialog(QWidget *owner)
{
    FontChoice &kept = keptFontChoice();
    // The dialog starts from the last face, size and effects; bold is not
    // carried over.
    QFont font;
    if (!kept.Name.isEmpty())
        font.setFamily(kept.Name);
    if (kept.Size > 0)
        font.setPointSize(kept.Size);
    font.setItalic(kept.Italic);
    font.setUnderline(kept.Underline);
    font.setStrikeOut(kept.Strikeout);
    if (prompts().fontDialog(owner, &font)) {
        kept.Name = font.family();
        // Example: 10.5 points is stored as 10, 11.5 as 12.
        kept.Size = static_cast<short>(std::nearbyint(font.pointSizeF())); // halves to even
        kept.Bold = font.bold();
        kept.Italic = font.italic();
        kept.Underline = font.underline();
        kept.Strikeout = font.strikeOut();
    }
    // After a cancel nothing above runs, so the previous confirmed choice is returned unchanged;
    // Color is never touched here.
    return kept;
}

int ShowColorDialog(QWidget *owner, int start, int customColor)
{
    const QColor chosen = prompts().colorDialog(owner, colorFromValue(start), colorFromValue(customColor));
    // An invalid QColor means cancel; -1 cannot be a real colour, since 0x00BBGGRR values run from
    // 0 to 0xFFFFFF.
    return chosen.isValid() ? valueFromColor(chosen) : -1;
}

} // namespace xq
