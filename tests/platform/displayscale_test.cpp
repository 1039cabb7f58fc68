#include "platform/displayscale.h"

#include "logtext.h"
#include "platform/settings.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// The factor that fills a display: the height decides on a landscape
// display, the width on a portrait one, whichever leaves the screen inside.
TEST(DisplayScale, FitFactorKeepsTheScreenInsideTheDisplay)
{
    const struct {
        QSize display;
        double factor;
    } cases[] = {
        {{1920, 1080}, 1.8},  {{1080, 1920}, 1.35}, {{800, 600}, 1.0},  {{1024, 768}, 1.28},
        {{2560, 1080}, 1.8},  {{1280, 1024}, 1.6},  {{640, 480}, 0.8},  {{3840, 2160}, 3.6},
        {{768, 1024}, 0.96},  {{0, 0}, 1.0},        {{1920, 0}, 1.0},
    };
    for (const auto &c : cases) {
        const double factor = xq::fitFactor(c.display);
        EXPECT_DOUBLE_EQ(factor, c.factor) << c.display.width() << "×" << c.display.height();
        if (!c.display.isEmpty()) {
            EXPECT_LE(800 * factor, c.display.width() + 1e-9);
            EXPECT_LE(600 * factor, c.display.height() + 1e-9);
        }
    }
}

// scale= takes a plain number from 0.5 to 4; anything else is ignored and
// logged, so the studio keeps its size.
TEST(DisplayScale, ScaleSettingTakesOnlyUsableNumbers)
{
    const struct {
        const char *text;
        double factor; // 0: ignored
        bool logged;
    } cases[] = {
        {"1.5", 1.5, false}, {" 2 ", 2.0, false}, {"0.5", 0.5, false}, {"4", 4.0, false},
        {"", 0, false},      {"0.49", 0, true},   {"4.01", 0, true},   {"-1.5", 0, true},
        {"1,5", 0, true},    {"abc", 0, true},    {"nan", 0, true},    {"inf", 0, true},
        {"1.5x", 0, true},
    };
    for (const auto &c : cases) {
        xq::writeSetting(QStringLiteral("scale"), QString::fromLatin1(c.text));
        const qsizetype before = xq::test::logText().size();
        EXPECT_DOUBLE_EQ(xq::scaleSetting(), c.factor) << c.text;
        EXPECT_EQ(xq::test::logText().size() > before, c.logged) << c.text;
    }
    xq::writeSetting(QStringLiteral("scale"), QString());
}

} // namespace
