/*
 * Sizes the photo sheet and lays out the page preview, in twips. Sheets keep a 4:3 width-to-height
 * ratio. manualSheet scales a listed paper's short side by the zoom choices, autoFitSheet takes
 * the largest 4:3 sheet the page holds, and fitSheetToPage falls back to that when a chosen sheet
 * overflows. layoutPageBox places the preview box and its scroll range, slotOnPage maps a template
 * slot onto it, and readTemplateSlots reads the slot rectangles from the template database.
 */
#include "print/sheetlayout.h"

#include "platform/rounding.h"
#include "templates/templatedb.h"

#include <array>
#include <cmath>

namespace xq {
namespace {

struct Paper {
    const char *entry;
    int shortSideMm;
};

constexpr std::array<Paper, 7> kPapers{{
    {"A4 210X297 MM", 210},
    {"A5 148X210 MM", 148},
    {"A6 105*148 MM", 105},
    {"B5 176X250 MM", 176},
    {"B6 176X125 MM", 125},
    {"C5 162X229 MM", 162},
    {"C6 114X162 MM", 114},
}};

} // namespace

QStringList paperEntries()
{
    QStringList entries;
    for (const Paper &p : kPapers)
        entries.append(QString::fromLatin1(p.entry));
    return entries;
}

QStringList millimetreZoomEntries()
{
    QStringList entries;
    // 101 entries, from -50 to 50 in steps of one.
    for (int mm = -50; mm <= 50; ++mm)
        entries.append(QString::number(mm));
    return entries;
}

QStringList percentZoomEntries()
{
    return {QStringLiteral("200"), QStringLiteral("150"), QStringLiteral("100"), QStringLiteral("50"),
            QStringLiteral("25")};
}

double paperSheetHeight(int paper)
{
    // at() throws std::out_of_range for an index outside the seven papers.
    return kPapers.at(std::size_t(paper)).shortSideMm * kTwipsPerMm;
}

SheetSize sheetOfHeight(double height)
{
    SheetSize s;
    s.height = float(height);
    s.width = s.height * 4.0f / 3.0f;
    return s;
}

SheetSize manualSheet(int paper, double zoomOffset, double zoomFactor)
{
    return sheetOfHeight(zoomOffset + zoomFactor * paperSheetHeight(paper));
}

SheetSize autoFitSheet(float pageWidth, float pageHeight)
{
    // A page wider than 4:3 is limited by its height, otherwise by its width. For example, 8000 ×
    // 3000 gives 8 − 4 > 0, so 4000 × 3000; 4000 × 6000 gives −2, so 4000 × 3000 from the width.
    if (pageWidth / pageHeight * 3.0f - 4.0f > 0.0f)
        return sheetOfHeight(pageHeight);
    SheetSize s;
    s.width = pageWidth;
    s.height = pageWidth * 3.0f / 4.0f;
    return s;
}

SheetSize noPrinterSheet()
{
    return sheetOfHeight(kNoPrinterPageHeight);
}

SheetSize fitSheetToPage(SheetSize sheet, float pageWidth, float pageHeight)
{
    if (sheet.width <= pageWidth && sheet.height <= pageHeight)
        return sheet;
    return autoFitSheet(pageWidth, pageHeight);
}

PageBox layoutPageBox(bool modeB, float pageWidth, float pageHeight)
{
    const float vw = kViewWidth;
    const float vh = kViewHeight;
    PageBox box;
    if (!modeB) {
        box.width = vw - 180;
        box.height = box.width * pageHeight / pageWidth;
        box.top = 45;
    } else {
        box.height = vh - 180;
        box.width = box.height * pageWidth / pageHeight;
        if (box.width > vw - 180) {
            box.width = vw - 90;
            box.height = box.width * pageHeight / pageWidth;
        }
        box.top = roundHalfEven(std::fabs(vh - box.height)) / 2;
    }
    box.left = roundHalfEven(std::fabs(vw - box.width)) / 2;
    // The scroll range is how far the box runs past vh − 245, in pixels. Beyond 9 the large step
    // is a tenth of it: a range of 25 gives roundHalfEven(2.5) = 2.
    if (vh - 245 < box.height) {
        box.scrollMax = roundHalfEven((box.height - vh + 245) / kTwipsPerPixel);
        if (box.scrollMax > 9)
            box.scrollLargeStep = roundHalfEven(box.scrollMax / 10.0);
    }
    return box;
}

QRectF slotOnPage(const QRect &slot, float sheetWidth, float pageBoxWidth, float pageWidth, bool havePrinter)
{
    const float s = sheetWidth / 650.0f;
    // Without a printer the page box stands for 2900 × 5.669 twips.
    const double a = havePrinter ? double(pageBoxWidth / pageWidth) : pageBoxWidth / 2900.0 / 5.669;
    const double scale = a * s;
    return {scale * slot.x(), scale * slot.y(), scale * slot.width(), scale * slot.height()};
}

bool readTemplateSlots(int templateId, TemplateSlots &layout)
{
    // Reset first, so a false return leaves no slot count and no rows.
    layout = {};
    QString status;
    const RecordSetPtr mb = RunSql(QStringLiteral("select ps_no from mb where mb_id = %1").arg(templateId), status);
    if (!mb || mb->eof())
        return false;
    layout.slotCount = mb->field(0).toInt();
    const RecordSetPtr ps = RunSql(QStringLiteral("select * from ps where mb_id = %1").arg(templateId), status);
    // Takes at most slotCount rows, each as x, y, width, height from fields 1 to 4; fewer ps rows
    // still return true, with fewer rectangles.
    for (; ps && !ps->eof() && layout.rows.size() < layout.slotCount; ps->moveNext())
        layout.rows.append(QRect(ps->field(1).toInt(), ps->field(2).toInt(), ps->field(3).toInt(), ps->field(4).toInt()));
    return true;
}

} // namespace xq
