#pragma once
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace xq::test {

// A CUPS scheduler of the test's own: cupsd in the foreground on a free
// loopback port, with its configuration, spool and logs in a temporary
// folder, one raw queue that keeps its job files, made the default. While
// it lives, CUPS_SERVER points this process (and the programs it starts)
// at it. Stopped and removed when the object goes.
class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    // False (with the reason in error()) when cupsd or the queue did not come up.
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    static QString queue() { return QStringLiteral("xqtest"); }

    // Stops the scheduler's process (SIGSTOP): it still accepts connections
    // but answers nothing, as a hung scheduler does. resume() (SIGCONT) lets
    // it go on; the destructor resumes it too.
    bool stall();
    bool resume();

    // Runs a CUPS client program (lpadmin, cupsdisable, cupsreject, …)
    // against this scheduler; true when it exits with 0.
    bool client(const QString &program, const QStringList &arguments) const;

    // The documents spooled so far, oldest first (paths of the d-files).
    QStringList spooledDocuments() const;
    // Waits up to `timeoutMs` until at least `count` documents are spooled.
    QStringList waitForDocuments(int count, int timeoutMs = 20000) const;

private:
    bool start();

    QTemporaryDir dir_;
    QProcess cupsd_;
    int port_ = 0;
    QString error_;
    QByteArray previousServer_;
    bool hadServer_ = false;
};

// What poppler reads from a PDF file.
struct PdfFacts {
    int pages = 0;
    QSizeF pageSizePt;     // first page, points
    int images = 0;
    QString imageColor;    // "rgb", "gray", … of the first image
    QString imageEncoding; // "image" (lossless), "jpeg" (DCT), … of the first image
    QSize imagePixels;
    QRectF imagePlacePt; // first image on the page, points from the top left
};
// False when poppler's tools cannot read the file.
bool readPdf(const QString &file, PdfFacts &facts);
// The pixels of the first image of a PDF file; null when there is none.
QImage pdfImage(const QString &file);

// The printable area of a landscape page on the default printer, in points
// from the page's top left.
QRectF printableAreaPt();

// A print of a sheet as the studio sends it: one landscape page holding one
// RGB image of `pixels`, stored without lossy compression, placed at
// `sizeMm` (within 0.1 mm) at the top left of the default printer's
// printable area and lying wholly inside it.
::testing::AssertionResult isSheetPrint(const QString &pdfFile, const QSizeF &sizeMm, const QSize &pixels);

} // namespace xq::test
