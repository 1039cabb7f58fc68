#pragma once
#include <QString>
#include <optional>

namespace xq {

// The prints the studio made and the paper left for it, kept in the
// settings: "printcount" (every sheet the print system took), "paperleft"
// (the sheets in the printer as the operator last set them, less every
// print since) and "paperwarn" (below this many the kiosk warns, default
// 10). Counting always runs; only kiosk mode warns and refuses.

// Nothing when the operator set no count: then paper is neither counted
// nor warned about nor refused.
std::optional<int> paperLeft();
// Nothing turns the count off.
void setPaperLeft(std::optional<int> sheets);
int paperWarnLevel();
qint64 printCount();

// One sheet the print system took: printcount up, paperleft (when set)
// down, and a line in the log naming the set and the job.
void countPrint(const QString &setName, int job);

// The main screen's line: empty unless kiosk mode is on and fewer than
// paperwarn sheets are left.
QString paperWarning();
// Kiosk mode with no sheet left: nothing may be printed.
bool outOfPaper();

// Sheets an operator may set: more than any printer holds, few enough to
// count without doubt.
inline constexpr int kMaxPaperLeft = 100000;

} // namespace xq
