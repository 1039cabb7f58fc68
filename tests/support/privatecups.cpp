/*
 * Runs a private CUPS scheduler for tests and inspects the PDFs it spools. The constructor saves
 * CUPS_SERVER and calls start. start writes cupsd's two configuration files into the temporary
 * folder, launches cupsd in the foreground and polls its port until it accepts connections. It
 * then points the environment and the CUPS library at it and makes the default queue with lpadmin
 * through client. Tests may stall or resume the process and poll the spool for d-files, and the
 * destructor stops cupsd and restores CUPS_SERVER. readPdf, pdfImage and isSheetPrint read a
 * spooled PDF through poppler's command-line tools, and isSheetPrint measures it against
 * printableAreaPt.
 */
#include "privatecups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineF>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <cups/cups.h>
#include <csignal>

namespace xq::test {
namespace {

bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    // Compares byte counts, so a short write counts as failure as well as a failed open.
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

// Port 0 lets the system pick a free port; it returns 0 when listening fails.
int freeLoopbackPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Sets *ok to false on a 30 s timeout, a crash or a non-zero exit, but still returns whatever
// standard output was read.
QString runTool(const QString &program, const QStringList &arguments, bool *ok)
{
    QProcess p;
    p.start(program, arguments);
    *ok = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// CUPS_SERVER is saved before start changes it. hadServer_ separates an unset variable from one
// set to an empty value, so the destructor can put back exactly what was there.
PrivateCups::PrivateCups()
{
    hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
    previousServer_ = qgetenv("CUPS_SERVER");
    if (!start() && error_.isEmpty())
        error_ = QStringLiteral("cupsd did not start");
}

// The order matters: the port is chosen before the configuration that names it is written, and
// CUPS_SERVER and the library's server are set only once cupsd listens, before lpadmin talks to
// it.
bool PrivateCups::start()
{
    port_ = freeLoopbackPort();
    const QString root = dir_.path();
    for (const char *sub : {"conf", "spool/temp", "log", "cache", "state"})
        QDir(root).mkpath(QLatin1String(sub));
    const QString conf = root + QStringLiteral("/conf/cupsd.conf");
    const QString files = root + QStringLiteral("/conf/cups-files.conf");
    // Everyone on the loopback may do everything: the scheduler serves this
    // test alone.
    writeText(conf, QStringLiteral("Listen 127.0.0.1:%1\n"
                                   "Browsing Off\nLogLevel info\nWebInterface No\n"
                                   "PreserveJobFiles Yes\nPreserveJobHistory Yes\nDefaultAuthType None\n"
                                   "<Location />\n  Order Allow,Deny\n  Allow all\n</Location>\n"
                                   "<Policy default>\n  <Limit All>\n    Order Allow,Deny\n    Allow all\n"
                                   "  </Limit>\n</Policy>\n")
                        .arg(port_));
    // All server paths sit under the temporary folder, so cupsd reads and writes nothing of the
    // machine's own CUPS. FileDevice Yes permits the file: device URI the queue uses.
    writeText(files, QStringLiteral("FileDevice Yes\nServerRoot %1/conf\nStateDir %1/state\nCacheDir %1/cache\n"
                                    "RequestRoot %1/spool\nTempDir %1/spool/temp\nAccessLog %1/log/access_log\n"
                                    "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n")
                         .arg(root));
    // Merged channels let the error message on failure carry cupsd's stderr as well.
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    cupsd_.start(QStringLiteral("cupsd"), {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
    if (!cupsd_.waitForStarted(10000)) {
        error_ = QStringLiteral("cannot start cupsd: ") + cupsd_.errorString();
        return false;
    }
    // Ready once it accepts connections on its port.
    const QDeadlineTimer deadline(20000);
    bool listening = false;
    // Each try uses a fresh socket: 200 ms to connect, then a 100 ms pause. The loop also ends
    // early once cupsd exits, so a crashed scheduler fails at once instead of after 20 s.
    while (!listening && !deadline.hasExpired() && cupsd_.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port_));
        listening = probe.waitForConnected(200);
        if (!listening)
            QThread::msleep(100);
    }
    if (!listening) {
        error_ = QStringLiteral("cupsd does not listen: ") + QString::fromUtf8(cupsd_.readAll());
        return false;
    }
    qputenv("CUPS_SERVER", server().toUtf8());
    cupsSetServer(server().toUtf8().constData()); // drops any connection to another scheduler
    // -E enables the queue and makes it accept jobs. The second call makes it the default printer
    // of this scheduler.
    if (!client(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue(), QStringLiteral("-E"), QStringLiteral("-v"),
                                            QStringLiteral("file:/dev/null")}) ||
        !client(QStringLiteral("lpadmin"), {QStringLiteral("-d"), queue()})) {
        error_ = QStringLiteral("lpadmin could not make the queue");
        return false;
    }
    return true;
}

PrivateCups::~PrivateCups()
{
    if (cupsd_.state() != QProcess::NotRunning) {
        resume(); // a stopped process would not take the request to end
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(10000)) {
            cupsd_.kill();
            cupsd_.waitForFinished(5000);
        }
    }
    if (hadServer_)
        qputenv("CUPS_SERVER", previousServer_);
    else
        qunsetenv("CUPS_SERVER");
    // A null server sends the CUPS library back to its default lookup, which reads the CUPS_SERVER
    // just restored.
    cupsSetServer(nullptr);
}

bool PrivateCups::stall()
{
    // Signals only a running process. Both this and resume return false when cupsd has exited or
    // kill fails.
    return cupsd_.state() == QProcess::Running && ::kill(pid_t(cupsd_.processId()), SIGSTOP) == 0;
}

bool PrivateCups::resume()
{
    return cupsd_.state() == QProcess::Running && ::kill(pid_t(cupsd_.processId()), SIGCONT) == 0;
}

bool PrivateCups::client(const QString &program, const QStringList &arguments) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The server is set explicitly for the child, so the client reaches this scheduler whatever
    // CUPS_SERVER holds at the time of the call.
    env.insert(QStringLiteral("CUPS_SERVER"), server());
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QStringList PrivateCups::spooledDocuments() const
{
    QDir spool(dir_.path() + QStringLiteral("/spool"));
    // Only files whose names start with "d" and contain a dash are listed. Their order comes from
    // sorting by name, and each name is turned into a full path.
    QStringList names = spool.entryList({QStringLiteral("d*-*")}, QDir::Files, QDir::Name);
    for (QString &name : names)
        name = spool.filePath(name);
    return names;
}

QStringList PrivateCups::waitForDocuments(int count, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QStringList documents = spooledDocuments();
    // Polls every 100 ms. On timeout it returns the shorter list, so the caller must check its
    // size.
    while (documents.size() < count && !deadline.hasExpired()) {
        QThread::msleep(100);
        documents = spooledDocuments();
    }
    return documents;
}

bool readPdf(const QString &file, PdfFacts &facts)
{
    // Facts are reset first, so a field whose pattern does not match stays 0 or empty instead of
    // keeping an old value.
    facts = {};
    bool ok = false;
    const QString info = runTool(QStringLiteral("pdfinfo"), {file}, &ok);
    if (!ok)
        return false;
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    facts.pages = pages.captured(1).toInt();
    facts.pageSizePt = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());

    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QString list = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}, &ok);
    if (!ok)
        return false;
    // mid(2) skips the two header lines of pdfimages -list. Counting from 0, columns 3 and 4 are
    // width and height, 5 is colour and 8 is encoding.
    const QStringList lines = list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    facts.images = int(lines.size());
    if (!lines.isEmpty()) {
        const QStringList cols = lines.first().simplified().split(QLatin1Char(' '));
        facts.imagePixels = QSize(cols.value(3).toInt(), cols.value(4).toInt());
        facts.imageColor = cols.value(5);
        facts.imageEncoding = cols.value(8);
    }

    // Where the image is drawn: cairo's SVG of the page carries its matrix.
    QTemporaryDir svgDir;
    const QString svg = svgDir.filePath(QStringLiteral("page.svg"));
    runTool(QStringLiteral("pdftocairo"), {QStringLiteral("-svg"), QStringLiteral("-f"), QStringLiteral("1"),
                                           QStringLiteral("-l"), QStringLiteral("1"), file, svg},
            &ok);
    QFile svgFile(svg);
    if (!ok || !svgFile.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(svgFile.readAll());
    // Captures a, d, e and f of matrix(a,b,c,d,e,f): the horizontal and vertical scale and the
    // translation of the drawn image.
    const auto m = QRegularExpression(QStringLiteral("<use[^>]*transform=\"matrix\\(([-\\d.e]+),[-\\d.e]+,[-\\d.e]+,"
                                                     "([-\\d.e]+),([-\\d.e]+),([-\\d.e]+)\\)"))
                       .match(text);
    // The image is drawn in pixel units, so its placed size is scale times pixels. For example,
    // 0.24 × 1000 px gives 240 pt. It stays empty without a match or known pixel size.
    if (m.hasMatch() && facts.imagePixels.isValid())
        facts.imagePlacePt = QRectF(m.captured(3).toDouble(), m.captured(4).toDouble(),
                                    m.captured(1).toDouble() * facts.imagePixels.width(),
                                    m.captured(2).toDouble() * facts.imagePixels.height());
    return true;
}

QRectF printableAreaPt()
{
    // Uses whichever printer is the default at the call, turned to landscape as the sheet is
    // printed.
    QPrinter page(QPrinterInfo::defaultPrinter());
    page.setPageOrientation(QPageLayout::Landscape);
    return page.pageLayout().paintRect(QPageLayout::Point);
}

QImage pdfImage(const QString &file)
{
    QTemporaryDir dir;
    bool ok = false;
    runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), file, dir.filePath(QStringLiteral("i"))},
            &ok);
    // pdfimages names its first output "i-000.png" after the "i" prefix. A failed run gives a null
    // image.
    return ok ? QImage(dir.filePath(QStringLiteral("i-000.png"))) : QImage();
}

::testing::AssertionResult isSheetPrint(const QString &pdfFile, const QSizeF &sizeMm, const QSize &pixels)
{
    // 72 pt per 25.4 mm: 100 mm is about 283.46 pt.
    constexpr double ptPerMm = 72.0 / 25.4;
    // Qt puts the painter's origin on the 300 dpi dot nearest to the
    // printable area's corner.
    constexpr double slackPt = 72.0 / 300 / 2;
    PdfFacts pdf;
    if (!readPdf(pdfFile, pdf))
        return ::testing::AssertionFailure() << "poppler cannot read " << pdfFile.toStdString();
    const QRectF printable = printableAreaPt();
    const QSizeF placedMm = pdf.imagePlacePt.size() / ptPerMm;
    auto result = ::testing::AssertionSuccess();
    // Landscape is checked as page width strictly greater than height. Every check shares one
    // failure, and the message below always lists every measured value, so a failure shows each
    // number at once.
    if (pdf.pages != 1 || pdf.pageSizePt.width() <= pdf.pageSizePt.height() || pdf.images != 1 ||
        pdf.imageColor != QLatin1String("rgb") || pdf.imageEncoding != QLatin1String("image") ||
        pdf.imagePixels != pixels || qAbs(placedMm.width() - sizeMm.width()) > 0.1 ||
        qAbs(placedMm.height() - sizeMm.height()) > 0.1 ||
        QLineF(pdf.imagePlacePt.topLeft(), printable.topLeft()).length() > 2 * slackPt ||
        !printable.adjusted(-slackPt, -slackPt, slackPt, slackPt).contains(pdf.imagePlacePt))
        result = ::testing::AssertionFailure();
    return result << pdf.pages << " page(s) of " << pdf.pageSizePt.width() << " x " << pdf.pageSizePt.height()
                  << " pt, " << pdf.images << " image(s), the first " << pdf.imageColor.toStdString() << ' '
                  << pdf.imageEncoding.toStdString() << ' ' << pdf.imagePixels.width() << " x "
                  << pdf.imagePixels.height() << " px placed at " << pdf.imagePlacePt.x() << ", "
                  << pdf.imagePlacePt.y() << " pt, " << pdf.imagePlacePt.width() << " x "
                  << pdf.imagePlacePt.height() << " pt (printable area " << printable.x() << ", " << printable.y()
                  << ", " << printable.width() << " x " << printable.height() << " pt), " << placedMm.width()
                  << " x " << placedMm.height() << " mm";
}

} // namespace xq::test
