/*
 * Checks the print sheet arithmetic: sheet sizes from a paper and its zooms or from a printable
 * area, scaling a sheet down to the page, the on-screen page box in both modes, and where slots
 * land on it. Also checks half-even rounding and reading template slots from the fixture database.
 * Sizes are twips, compared in single precision as the code computes them.
 */
#include "printfixture.h"

#include "platform/rounding.h"
#include "print/sheetlayout.h"

#include <gtest/gtest.h>

using namespace xq;
using namespace xq::test;

namespace {

struct PaperCase {
    int paper;
    float height; // at 100 % and 0 mm, as single precision keeps it
};

class PaperSheets : public ::testing::TestWithParam<PaperCase> {};

TEST_P(PaperSheets, HeightIsTheShortSideInTwipsAndWidthFourThirdsOfIt)
{
    const PaperCase c = GetParam();
    // Arguments are the paper index, the millimetre zoom already in twips, and the percent zoom as
    // a factor.
    const SheetSize s = manualSheet(c.paper, 0.0, 1.0);
    EXPECT_FLOAT_EQ(s.height, c.height);
    // Exact equality holds because the width is computed from the height as height * 4 / 3 in
    // float, so A4's 11904.9 gives 15873.2.
    EXPECT_EQ(s.width, s.height * 4.0f / 3.0f);
}

INSTANTIATE_TEST_SUITE_P(EveryPaper, PaperSheets,
                         ::testing::Values(PaperCase{0, 11904.9f}, PaperCase{1, 8390.12f}, PaperCase{2, 5952.45f},
                                           PaperCase{3, 9977.44f}, PaperCase{4, 7086.25f}, PaperCase{5, 9183.78f},
                                           PaperCase{6, 6462.66f}));

TEST(SheetArithmetic, ZoomsScaleThenAddMillimetresInSinglePrecision)
{
    EXPECT_EQ(manualSheet(0, 0.0, 1.0).width, 15873.2001953125f);
    EXPECT_EQ(manualSheet(2, 0.0, 1.0).width, 7936.60009765625f) << "A6 prints 140 mm wide";
    // For A6 at 50 %, 5952.45 × 0.5 = 2976.225, then 10 mm at 56.69 twips adds 566.9 for 3543.125;
    // adding before scaling would give 3259.675.
    EXPECT_EQ(manualSheet(2, 10 * kTwipsPerMm, 0.5).height, 3543.125f);
    EXPECT_NEAR(manualSheet(0, -50 * kTwipsPerMm, 2.0).height, 2 * 11904.9 - 50 * 56.69, 0.01);
}

TEST(SheetArithmetic, ListsHoldTheirEntriesWithTheDefaultsAtTheirPlaces)
{
    EXPECT_EQ(paperEntries().size(), 7);
    EXPECT_EQ(paperEntries()[kFallbackPaper], QStringLiteral("A6 105*148 MM"));
    const QStringList mm = millimetreZoomEntries();
    // The 101 entries run from -50 to 50 mm, so index 50 is zero.
    ASSERT_EQ(mm.size(), 101);
    EXPECT_EQ(mm.first(), QStringLiteral("-50"));
    EXPECT_EQ(mm[50], QStringLiteral("0"));
    EXPECT_EQ(percentZoomEntries()[2], QStringLiteral("100"));
}

TEST(SheetArithmetic, AutomaticFitTakesTheLargestFourThirdsRectangle)
{
    // This case is bound by height: 11000 × 4/3 = 14666.67, which fits in 16000 wide.
    const SheetSize wide = autoFitSheet(16000, 11000);
    EXPECT_EQ(wide.height, 11000.0f);
    EXPECT_FLOAT_EQ(wide.width, 14666.667f);
    const SheetSize exact = autoFitSheet(12000, 9000);
    EXPECT_EQ(exact.width, 12000.0f);
    EXPECT_EQ(exact.height, 9000.0f);
    // This case is bound by width: 9000 × 4/3 = 12000 exceeds 10000, so the height becomes 10000 ×
    // 3/4 = 7500.
    const SheetSize narrow = autoFitSheet(10000, 9000);
    EXPECT_EQ(narrow.width, 10000.0f);
    EXPECT_EQ(narrow.height, 7500.0f);
    // Without a printer the sheet equals A4 at 100 %, as manualSheet(0, 0, 1) gives.
    const SheetSize none = noPrinterSheet();
    EXPECT_EQ(none.height, 11904.9f);
    EXPECT_EQ(none.width, 15873.2001953125f);
}

TEST(SheetArithmetic, ASheetLargerThanThePageIsScaledDownToFitIt)
{
    const struct {
        const char *what;
        QSizeF page;
        SheetSize sheet;
        SheetSize printed;
    } cases[] = {
        {"A6 fits: kept", {16000, 11000}, manualSheet(2, 0.0, 1.0), manualSheet(2, 0.0, 1.0)},
        {"as high as the page: kept", {16000, 11000}, {14666.667f, 11000.0f}, {14666.667f, 11000.0f}},
        {"A4 taller than the page", {16000, 11000}, manualSheet(0, 0.0, 1.0), {14666.667f, 11000.0f}},
        {"wider than the page only", {14000, 12000}, {15000.0f, 11250.0f}, {14000.0f, 10500.0f}},
    };
    for (const auto &c : cases) {
        // Both sides scale by one factor: A4 on 16000 × 11000 takes 11000 / 11904.9, giving
        // 14666.667 × 11000, and 15000 × 11250 on 14000 × 12000 takes 14000 / 15000, giving 14000
        // × 10500.
        const SheetSize printed = fitSheetToPage(c.sheet, float(c.page.width()), float(c.page.height()));
        EXPECT_FLOAT_EQ(printed.width, c.printed.width) << c.what;
        EXPECT_FLOAT_EQ(printed.height, c.printed.height) << c.what;
    }
}

TEST(PageBoxLayout, ModeAIsViewWideAndScrollsATallPage)
{
    const PageBox a = layoutPageBox(false, kNoPrinterPageWidth, kNoPrinterPageHeight);
    EXPECT_EQ(a.width, 9315.0f);
    // Mode A keeps the box 9315 wide with the page's proportions, so the tall page gets 9315 ×
    // 16000 / 11000 = 13549.09 and scrolls.
    EXPECT_FLOAT_EQ(a.height, 6586.3638f);
    EXPECT_EQ(a.left, 90);
    EXPECT_EQ(a.top, 45);
    EXPECT_EQ(a.scrollMax, 0);

    const PageBox tall = layoutPageBox(false, 11000, 16000);
    EXPECT_FLOAT_EQ(tall.height, 13549.091f);
    EXPECT_EQ(tall.scrollMax, 440);
    EXPECT_EQ(tall.scrollLargeStep, 44);
}

TEST(PageBoxLayout, ModeBFitsTheWholePage)
{
    const PageBox b = layoutPageBox(true, kNoPrinterPageWidth, kNoPrinterPageHeight);
    EXPECT_EQ(b.width, 9405.0f) << "too wide at full height: the fallback width";
    EXPECT_FLOAT_EQ(b.height, 6650.0005f);
    EXPECT_EQ(b.top, 275);
    EXPECT_EQ(b.left, 45);
    EXPECT_EQ(b.scrollMax, 0);

    const PageBox tall = layoutPageBox(true, 11000, 16000);
    // Mode B fits by height instead: 7020 high and 7020 × 11000 / 16000 = 4826.25 wide.
    EXPECT_EQ(tall.height, 7020.0f);
    EXPECT_FLOAT_EQ(tall.width, 4826.25f);
    EXPECT_EQ(tall.top, 90);
    EXPECT_EQ(tall.left, 2334);
    EXPECT_EQ(tall.scrollMax, 4) << "a few steps at most";
}

TEST(PageBoxLayout, SlotsSitWhereThePrintPutsThem)
{
    // A6 at 100 %: the sheet is 7936.6 twips wide; a slot spanning the full
    // 650 units spans the sheet's share of the page box.
    const float sheetWidth = manualSheet(2, 0.0, 1.0).width;
    const QRectF full = slotOnPage(QRect(0, 0, 650, 10), sheetWidth, 9315, 16000, true);
    EXPECT_NEAR(full.width(), 9315.0 * sheetWidth / 16000, 0.01);
    const QRectF noPrinter = slotOnPage(QRect(65, 0, 650, 10), sheetWidth, 9315, 16000, false);
    EXPECT_NEAR(noPrinter.width(), 9315.0 / 2900 / 5.669 * sheetWidth, 0.01);
    // The slot starts at x 65 of its 650-unit width, so its left edge is a tenth of its drawn
    // width.
    EXPECT_NEAR(noPrinter.left(), noPrinter.width() / 10, 0.001);
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    // Exact halves go to the even integer, so 2.5 gives 2, while 2.51 is above the half and gives
    // 3.
    EXPECT_EQ(roundHalfEven(0.5), 0);
    EXPECT_EQ(roundHalfEven(1.5), 2);
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(-0.5), 0);
    EXPECT_EQ(roundHalfEven(2.51), 3);
}

TEST(TemplateSlots, ReadInSlotOrderAndMissingTemplateFails)
{
    // The fixture writes the template database that the read uses; template 77 is not in it.
    PhotoSetFolder sets;
    TemplateSlots layout;
    ASSERT_TRUE(readTemplateSlots(2, layout));
    EXPECT_EQ(layout.slotCount, 2);
    EXPECT_EQ(layout.rows, QList<QRect>({QRect(8, 123, 312, 234), QRect(320, 123, 312, 234)}));
    EXPECT_FALSE(readTemplateSlots(77, layout));
}

} // namespace
