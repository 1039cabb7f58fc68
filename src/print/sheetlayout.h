#pragma once
#include <QList>
#include <QRect>
#include <QRectF>
#include <QStringList>

namespace xq {

// The sheet arithmetic of the print screen. Lengths are twips (1/1440 inch);
// 15 twips make a screen pixel and 56.69 twips are taken for a millimetre.
// The sheet's size is kept in single precision, as its callers have always
// stored it, so the printed size is the same to the last digit.
inline constexpr double kTwipsPerMm = 56.69;
inline constexpr int kTwipsPerPixel = 15;
// The page without a printer: A4 landscape less the usual margins.
inline constexpr float kNoPrinterPageWidth = 16836.93f;
inline constexpr float kNoPrinterPageHeight = 11904.9f;
// Inner size of the preview area picYL.
inline constexpr int kViewWidth = 9495;
inline constexpr int kViewHeight = 7200;
// The paper entry the load falls back to when the stored one is unknown.
inline constexpr int kFallbackPaper = 2;

// The list entries: paper sizes, millimetre zoom "-50" … "50" (entry 50 is
// "0") and percent zoom (entry 2 is "100").
QStringList paperEntries();
QStringList millimetreZoomEntries();
QStringList percentZoomEntries();

// The sheet height of a paper entry at 100 %: its short side times 56.69.
double paperSheetHeight(int paper);

struct SheetSize {
    float width = 0;  // always height × 4 / 3
    float height = 0;
};

// The 4 : 3 sheet of a given height.
SheetSize sheetOfHeight(double height);
// Manual choice: paper height × percent factor, plus the millimetre offset.
SheetSize manualSheet(int paper, double zoomOffset, double zoomFactor);
// Automatic fit: the largest 4 : 3 rectangle in the printable area.
SheetSize autoFitSheet(float pageWidth, float pageHeight);
// Automatic fit without a printer.
SheetSize noPrinterSheet();
// The sheet as it prints and as the preview shows it: the chosen sheet, or,
// when that is larger than the printable area, the largest 4 : 3 sheet that
// fits in it. A sheet that passes the page's edge would lose its slots' far
// ends on the paper.
SheetSize fitSheetToPage(SheetSize sheet, float pageWidth, float pageHeight);

// The page box picMB inside the view, and the scroll bar that goes with it.
struct PageBox {
    int left = 0;
    int top = 0;
    float width = 0;
    float height = 0;
    int scrollMax = 0;       // 0: nothing to scroll
    int scrollLargeStep = 1; // set only when scrollMax > 9
};
// Mode A makes the page as wide as the view (it may scroll); mode B fits
// the whole page into the view.
PageBox layoutPageBox(bool modeB, float pageWidth, float pageHeight);

// Where a template slot (in template units) lies on the page box, in twips.
// 650 template units span the sheet's width.
QRectF slotOnPage(const QRect &slot, float sheetWidth, float pageBoxWidth, float pageWidth, bool havePrinter);

// The slot rectangles of a template, in slot order.
struct TemplateSlots {
    int slotCount = 0;   // ps_no of the template
    QList<QRect> rows;   // may be fewer than slotCount in a damaged database
};
// False when the template is not in the database.
bool readTemplateSlots(int templateId, TemplateSlots &layout);

} // namespace xq
