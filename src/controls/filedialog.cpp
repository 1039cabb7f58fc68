/*
 * A general open or save dialog over askForFile, with a length check on the proposed name, plus
 * helpers that test for and delete a regular file.
 */
#include "controls/filedialog.h"

#include "platform/language.h"
#include "platform/prompts.h"

#include <QFile>
#include <QFileInfo>

namespace xq {

QString FileDialog(bool save, const QString &title, const QString &filter, const QString &fileName)
{
    // The limit callers have always been held to for a proposed name.
    constexpr qsizetype MaxName = 260;
    // size() counts UTF-16 code units: a 260-unit name passes, 261 is refused before any dialog
    // shows.
    if (fileName.size() > MaxName) {
        showMessage(nullptr, QStringLiteral("Filename Length Overflow"),
                    programTitle() + QStringLiteral(" - FileDialog Function"),
                    Prompts::Icon::Warning);
        return QString();
    }
    // Unlike the picture dialogs, no start folder is set and confirmOverwrite is left at
    // FileQuestion's own value.
    FileQuestion question;
    question.save = save;
    question.title = title;
    question.filter = filter;
    question.fileName = fileName;
    return askForFile(nullptr, question);
}

bool FileExists(const QString &path)
{
    // The empty check comes first; isFile is false for folders and missing paths.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void RemoveFile(const QString &path)
{
    if (!FileExists(path))
        return;
    // Adding the owner's write permission first lets remove() delete a read-only file.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile::remove(path);
}

} // namespace xq
