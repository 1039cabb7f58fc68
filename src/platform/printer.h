#pragma once
#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>

namespace xq {

// The system's default printer as the print screen uses it: one landscape
// page at kPrintDpi, always in colour. Lengths are twips (1/1440 inch).
class Printer {
public:
    virtual ~Printer() = default;
    // The default printer's name; empty when none is installed or the print
    // system does not answer.
    virtual QString defaultPrinter() = 0;
    // The printable area of a landscape page on the default printer; empty
    // when the print system does not answer.
    virtual QSizeF printableArea() = 0;
    // True when the default printer takes a job now; otherwise `why` gets
    // the reason (stopped, not accepting jobs, gone) in the user's words.
    virtual bool ready(QString *why) = 0;
    // Prints one page: `sheet` at the top left of the printable area, one
    // pixel to a dot of the page (see sheetPixels) and without lossy
    // compression. False with a reason in the user's words when the print
    // system refused it or did not answer, or the print file did not fit in
    // the temporary folder; details go to the log. On success `job`, when
    // given, names the job for jobState. Called on the print thread (see
    // print/printthread.h), so it may take its time.
    virtual bool printSheet(const QImage &sheet, QString *error, int *job = nullptr) = 0;

    enum class JobState {
        Pending,  // not ended yet, or the print system did not answer this time
        Finished, // printed
        Failed,   // aborted or cancelled; nothing more comes of it
        Unknown,  // the print system does not know the job (any more)
    };
    // Where a job printSheet sent stands now; for Failed `why` gets the reason
    // in the user's words (details go to the log). Answers within a few
    // seconds, also when the scheduler hangs; never asked on a screen's thread.
    virtual JobState jobState(int job, QString *why) = 0;
};

// The default CUPS printer through Qt Print Support. The default printer's
// name, ready and jobState answer within a few seconds, also when the
// scheduler hangs; printableArea and printSheet first check that the
// scheduler answers, then go through Qt, whose queries wait up to a minute
// on a scheduler that stops just then. Asked on the print thread only.
std::unique_ptr<Printer> makeSystemPrinter();
// A printer that is always ready and writes each page into `pdfFile`
// (A4 unless `pageSize` in millimetres says otherwise).
std::unique_ptr<Printer> makePdfPrinter(const QString &pdfFile, const QSizeF &pageSize = QSizeF(210, 297));

void setPrinter(std::unique_ptr<Printer> printer);
Printer &printer();

inline constexpr double kTwipsPerInch = 1440.0;
// Every page is set up at this resolution. A sheet composed at it reaches
// the paper as it was composed: the print system neither stretches nor
// re-samples it on the way.
inline constexpr int kPrintDpi = 300;

// The pixels of a sheet `size` twips large on the page: whole dots that
// stay within that size, so a sheet that fits the printable area prints
// wholly inside it.
QSize sheetPixels(const QSizeF &size);

} // namespace xq
