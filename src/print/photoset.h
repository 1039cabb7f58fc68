#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace xq {

// A photo set is a folder under the photo folder, named by the date and time
// it was made (yyyymmddhhmmss), holding the shots 1.bmp … N.bmp and
// psinfo.dat. Set paths always end with '/'.

// The photo folder: "photo/" in the program folder.
QString photoFolder();
// The set folder of a name listed in the photo folder.
QString photoSetPath(const QString &name);
// The shot file of slot `slot` (from 0): "<slot + 1>.bmp" in the set.
QString shotFile(const QString &setPath, int slot);

// Whether the set folder holds at least one shot file.
bool setHasShot(const QString &setPath);

// Removes the folder of a set given up before its first shot: one that holds
// nothing, or nothing but its psinfo.dat. A folder with anything else in it
// (a shot, a share token, a file the operator put there) stays, and so
// does a linked folder. True when the folder went.
bool removeSetWithoutShots(const QString &setPath);

// psinfo.dat: the template id, then every slot's frame picture in double
// quotes, each line ended by CR LF, text in GB18030. It is written as soon as
// the frames are chosen, so a set given up half-way opens in the history with
// its empty slots, and again by the print screen after shooting.
QByteArray psinfoBytes(int templateId, const QStringList &frameFiles);
bool WritePsInfo(const QString &setPath, int templateId, const QStringList &frameFiles, QString *error = nullptr);

struct PsInfo {
    int templateId = 0;     // line 1; kept when a later step fails
    int slotCount = 0;      // the template's slot count
    QStringList frameFiles; // one per slot, without the quotes
};

// Opens a set: the template id of line 1, the template's slot count from the
// template database, then exactly that many frame lines (further lines are
// ignored). False when the file is missing, line 1 is not a 16-bit number,
// the template is gone, lines are missing or a frame line is shorter than
// two characters.
bool ReadPsInfo(const QString &setPath, PsInfo &info);

// The file in a set folder that holds the set's share token; deleting the
// set removes it before anything else.
inline constexpr char kShareTokenFile[] = "share.token";

// The names of the set folders, oldest first (plain text order).
QStringList listPhotoSets();

// Deletes a set: every file in its folder (hidden ones too), then the
// folder. A linked set folder, or one that holds a link or a folder, is not
// deleted at all: nothing is removed and *error says why.
bool DeletePhotoSet(const QString &setPath, QString *error = nullptr);

// After the set `deleted` is taken out of `names`: the set to show next, the
// one that took its place (the next newer) or the newest when it was the
// newest; empty when no set is left.
QString setAfterDeletion(QStringList &names, const QString &deleted);

} // namespace xq
