#include "print/paper.h"

#include "platform/kiosk.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace xq {
namespace {

const QString kPrintCount = QStringLiteral("printcount");
const QString kPaperLeft = QStringLiteral("paperleft");
const QString kPaperWarn = QStringLiteral("paperwarn");
constexpr int kDefaultPaperWarn = 10;

// A count of sheets in the settings: a whole number from 0; anything else
// is no count.
std::optional<int> sheetsSetting(const QString &key)
{
    int sheets = 0;
    if (!readSettingInt(key, sheets) || sheets < 0)
        return std::nullopt;
    return sheets;
}

} // namespace

std::optional<int> paperLeft()
{
    return sheetsSetting(kPaperLeft);
}

void setPaperLeft(std::optional<int> sheets)
{
    // Keys are never deleted: empty text is "not set".
    writeSetting(kPaperLeft, sheets ? QString::number(qBound(0, *sheets, kMaxPaperLeft)) : QString());
}

int paperWarnLevel()
{
    return sheetsSetting(kPaperWarn).value_or(kDefaultPaperWarn);
}

qint64 printCount()
{
    bool ok = false;
    const qint64 count = readSetting(kPrintCount).trimmed().toLongLong(&ok);
    return ok && count > 0 ? count : 0;
}

void countPrint(const QString &setName, int job)
{
    // Read afresh from the store each time: the operator may have refilled
    // the printer with xqtool meanwhile.
    const qint64 count = printCount() + 1;
    writeSetting(kPrintCount, QString::number(count));
    std::optional<int> left = paperLeft();
    if (left) {
        left = qMax(0, *left - 1);
        setPaperLeft(left);
    }
    logWarning(QStringLiteral("print: the sheet of set %1 went to the printer as job %2; printcount %3, paperleft %4")
                   .arg(setName)
                   .arg(job)
                   .arg(count)
                   .arg(left ? QString::number(*left) : QStringLiteral("not counted")));
}

QString paperWarning()
{
    const std::optional<int> left = paperLeft();
    if (!kioskMode() || !left)
        return {};
    // An empty printer is said whatever the warning level.
    if (*left == 0)
        return QStringLiteral("打印纸已用完，暂时不能打印，请通知工作人员添加");
    if (*left >= paperWarnLevel())
        return {};
    return QStringLiteral("打印纸只剩 %1 张，请通知工作人员添加").arg(*left);
}

bool outOfPaper()
{
    const std::optional<int> left = paperLeft();
    return kioskMode() && left && *left == 0;
}

} // namespace xq
