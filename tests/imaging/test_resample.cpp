/*
 * Tests the picture resampling entry points against fixed expectations. Helpers build 24-bit
 * surfaces whose bytes come from a fill function, from a formula shared with an outside model, or
 * from a seeded generator. Results are compared byte for byte, row padding included, or by a
 * 64-bit FNV-1a hash. ResizeDIB is checked for refused input, exact small cases, rounding,
 * clamping and agreement with detail::resampleReference, and each SIMD level of
 * detail::resampleFast and resampleBilinearInto must give the reference bytes. The last tests
 * cover DIBFromPicture conversion and loading, and myScale's sizes, outcomes and the tmp.tmp file
 * in the program folder.
 */
#include "imaging/picturefiles.h"
#include "imaging/resample.h"
#include "imaging/resamplekernels.h"

#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace xq;

namespace {

using Fill = std::function<uint8_t(int x, int r, int channel)>;

// Creates a surface and writes three bytes per pixel of each memory row, calling fill with the
// column, the memory row and the byte index within the pixel; padding bytes at the ends of rows
// are not written here.
ClsDIB surface(int width, int height, const Fill &fill, int bits = 24)
{
    ClsDIB s;
    EXPECT_TRUE(s.Create(width, height, bits, true));
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                s.memoryRow(r)[3 * x + c] = fill(x, r, c);
    return s;
}

// Copies the whole pixel buffer, padding included, so a comparison also catches stray writes into
// the padding.
std::vector<uint8_t> bytes(const ClsDIB &s)
{
    return {s.DataPtr(), s.DataPtr() + s.DataSize()};
}

// Must match pattern() in golden.py.
uint8_t goldenPattern(int x, int r, int c)
{
    // The ((x ^ r) & 1) * 200 term adds 200 on alternate pixels in a checkerboard, so neighbours
    // differ sharply and each kernel's weights show in the result; the sum is reduced mod 256 to a
    // byte.
    return uint8_t((x * x * 7 + r * 13 * x + c * 101 + r * r * 3 + ((x ^ r) & 1) * 200) % 256);
}

uint64_t fnv1a(const ClsDIB &s)
{
    // 64-bit FNV-1a over every byte, padding included: each byte is XORed in and then multiplied
    // by the FNV prime, with unsigned overflow wrapping mod 2^64.
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes(s)) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

ClsDIB randomSurface(int width, int height, quint32 seed)
{
    // A fixed seed gives the same surface on every run, so a failing case repeats and two calls
    // with one seed give identical surfaces, which the ResizeDIBInto test relies on.
    QRandomGenerator random(seed);
    return surface(width, height, [&](int, int, int) { return uint8_t(random.bounded(256)); });
}

} // namespace

TEST(ResizeDIB, RefusedInputsLeaveTheDestinationUntouched)
{
    const ClsDIB source = randomSurface(4, 4, 1);
    ClsDIB deep;
    ASSERT_TRUE(deep.Create(4, 4, 32, true));
    ClsDIB shallow;
    ASSERT_TRUE(shallow.Create(4, 4, 16, true));
    const ClsDIB empty;
    // Each case breaks one rule: a target 1 wide or 1 high for method 2, a 0x0 target for method
    // 0, a 32-bit, 16-bit or empty source, or a method number of -1 or 4.
    struct Case {
        int method;
        const ClsDIB *source;
        int width, height;
    } cases[] = {{2, &source, 1, 5}, {2, &source, 5, 1}, {0, &source, 0, 0}, {2, &deep, 5, 5},
                 {2, &shallow, 5, 5}, {2, &empty, 5, 5}, {-1, &source, 5, 5}, {4, &source, 5, 5}};
    for (const Case &c : cases) {
        // A fresh random 3x3 destination makes any write visible; both its width and every byte
        // must survive the refusal.
        ClsDIB destination = randomSurface(3, 3, 2);
        const std::vector<uint8_t> before = bytes(destination);
        EXPECT_FALSE(ResizeDIB(c.method, destination, *c.source, c.width, c.height))
            << c.method << " " << c.width << "x" << c.height;
        EXPECT_EQ(destination.Width(), 3);
        EXPECT_EQ(bytes(destination), before);
    }
}

TEST(ResizeDIB, SameSizeIsAByteCopyForEveryMethod)
{
    const ClsDIB source = randomSurface(7, 5, 3);
    // Every method from 0 to 3 must reproduce the source bytes exactly when the size does not
    // change, with no rounding drift from the smoothing methods.
    for (int method = 0; method < 4; ++method) {
        ClsDIB destination;
        ASSERT_TRUE(ResizeDIB(method, destination, source, 7, 5));
        EXPECT_EQ(bytes(destination), bytes(source)) << method;
    }
}

TEST(ResizeDIB, NearestTwoByTwoToThreeByThree)
{
    // Byte c of pixel (x, r) is 100x + 10r + c, so each output byte shows which source column and
    // row it came from.
    const ClsDIB source = surface(2, 2, [](int x, int r, int c) { return uint8_t(100 * x + 10 * r + c); });
    ClsDIB d;
    ASSERT_TRUE(ResizeDIB(NearestNeighbour, d, source, 3, 3));
    // Columns 0, 0, 1 and rows 0, 0, 1; each row is 9 bytes plus 3 filler.
    const std::vector<uint8_t> row0 = {0, 1, 2, 0, 1, 2, 100, 101, 102, 0, 0, 0};
    const std::vector<uint8_t> row2 = {10, 11, 12, 10, 11, 12, 110, 111, 112, 0, 0, 0};
    // Memory rows 0 and 1 both come from source row 0, and memory row 2 from source row 1.
    std::vector<uint8_t> expected = row0;
    expected.insert(expected.end(), row0.begin(), row0.end());
    expected.insert(expected.end(), row2.begin(), row2.end());
    EXPECT_EQ(bytes(d), expected);
}

TEST(ResizeDIB, BilinearHalfwayRoundsToEven)
{
    // Only the column sets the value, so every output row must be the same; the middle of three
    // target columns sits exactly halfway between source columns 0 and 1, and 127.5 rounds to the
    // even 128.
    const ClsDIB source = surface(2, 3, [](int x, int, int) { return uint8_t(x ? 255 : 0); });
    ClsDIB d;
    ASSERT_TRUE(ResizeDIB(Bilinear, d, source, 3, 4));
    for (int r = 0; r < 4; ++r) {
        const uint8_t *p = d.memoryRow(r);
        EXPECT_EQ(std::vector<uint8_t>(p, p + 12),
                  (std::vector<uint8_t>{0, 0, 0, 128, 128, 128, 255, 255, 255, 0, 0, 0}))
            << "row " << r;
    }
}

TEST(ResizeDIB, OnePixelHighSourcesGiveEqualRows)
{
    const ClsDIB source = randomSurface(5, 1, 4);
    // With a single source row every output row draws on the same values, so all rows, padding
    // included, must equal row 0.
    for (int method : {Bilinear, CubicConvolution}) {
        ClsDIB d;
        ASSERT_TRUE(ResizeDIB(method, d, source, 9, 4));
        for (int r = 1; r < 4; ++r)
            EXPECT_EQ(0, std::memcmp(d.memoryRow(r), d.memoryRow(0), std::size_t(d.WidthBytes())));
    }
}

TEST(ResizeDIB, CubicKeepsUniformColourAndClampsOvershoot)
{
    ClsDIB d;
    // Cubic weights sum to one, so a flat colour 60 + c must come out unchanged at every pixel,
    // even where the kernel reaches past the edges.
    ASSERT_TRUE(ResizeDIB(CubicConvolution, d, surface(4, 4, [](int, int, int c) { return uint8_t(60 + c); }), 11, 7));
    for (int r = 0; r < 7; ++r)
        for (int x = 0; x < 11; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(d.memoryRow(r)[3 * x + c], 60 + c);

    // A sharp 0 | 255 step overshoots on both sides; the bytes saturate at
    // 0 and 255 instead of wrapping around.
    const ClsDIB step = surface(4, 2, [](int x, int, int) { return uint8_t(x < 2 ? 0 : 255); });
    ASSERT_TRUE(ResizeDIB(CubicConvolution, d, step, 7, 2));
    // Weights at a half step are -1/8, 5/8, 5/8, -1/8: column 1 comes to
    // -31.875, column 3 to 127.5 (even 128) and column 5 to 286.875.
    std::vector<uint8_t> row;
    // Channel 0 of memory row 0 is enough, since the step fill ignores the row and the channel.
    for (int x = 0; x < 7; ++x)
        row.push_back(d.memoryRow(0)[3 * x]);
    EXPECT_EQ(row, (std::vector<uint8_t>{0, 0, 0, 128, 255, 255, 255}));
}

// Source size sw x sh, target size dw x dh, and the expected hash of the result for each method,
// in the order of the methods array below.
struct GoldenCase {
    int sw, sh, dw, dh;
    uint64_t hashes[3]; // methods 0, 2, 3
};

// Expected bytes from golden.py, an independent model of the arithmetic.
const GoldenCase goldenCases[] = {
    {5, 4, 7, 6, {0x051f7051b10a99f0ull, 0x4559a4652133d53aull, 0xf8db7079c2daeb67ull}},
    {6, 5, 4, 3, {0xf7eb09fd7f5e0f18ull, 0xf0c0f233e7bdab56ull, 0x5ad476d03d449c78ull}},
    {64, 48, 101, 77, {0xd7663122367f4fd8ull, 0xf80e658524c4bb9cull, 0x146eb52a26ac4dfdull}},
    {97, 61, 40, 30, {0x3c5c889920e465f9ull, 0xc973c723918f1a31ull, 0x519b38c62c3b6907ull}},
    {1, 5, 6, 4, {0x6704985170699ddbull, 0xf2af973e99be4fc1ull, 0x051af197d670c583ull}},
    {7, 1, 5, 3, {0xa0501c8e272f99feull, 0x28ae470d5d1359a1ull, 0xc9a641a273ebd101ull}},
};

TEST(ResizeDIB, MatchesTheSinglePrecisionModel)
{
    for (const GoldenCase &g : goldenCases) {
        const ClsDIB source = surface(g.sw, g.sh, goldenPattern);
        // Each case is checked twice, through ResizeDIB and through detail::resampleReference into
        // a surface made beforehand, and both must hash to the stored value; the cases include a
        // 1-wide and a 1-high source.
        const int methods[] = {NearestNeighbour, Bilinear, CubicConvolution};
        for (int m = 0; m < 3; ++m) {
            ClsDIB d;
            ASSERT_TRUE(ResizeDIB(methods[m], d, source, g.dw, g.dh));
            EXPECT_EQ(fnv1a(d), g.hashes[m]) << g.sw << "x" << g.sh << " -> " << g.dw << "x" << g.dh
                                             << " method " << methods[m];
            ClsDIB reference;
            ASSERT_TRUE(reference.Create(g.dw, g.dh, 24, true));
            detail::resampleReference(methods[m], reference, source);
            EXPECT_EQ(fnv1a(reference), g.hashes[m]);
        }
    }
}

TEST(ResizeDIB, EveryVectorPathGivesTheReferenceBytes)
{
    // Scalar always runs; Sse2 is added when the best level is not Scalar, and Avx2 only when it
    // is the best, so each level up to the machine's best is compared.
    std::vector<detail::SimdLevel> levels = {detail::SimdLevel::Scalar};
    if (detail::bestSimdLevel() != detail::SimdLevel::Scalar)
        levels.push_back(detail::SimdLevel::Sse2);
    if (detail::bestSimdLevel() == detail::SimdLevel::Avx2)
        levels.push_back(detail::SimdLevel::Avx2);
    // Each pair is a source size then a target size: large enlargements and reductions, odd
    // widths, a 1x1 source and a 1-high source.
    const QSize sizes[][2] = {{{640, 480}, {1280, 960}}, {{1280, 960}, {630, 473}}, {{33, 17}, {70, 41}},
                              {{70, 41}, {9, 5}},        {{1, 1}, {13, 3}},         {{3, 2}, {2, 2}},
                              {{17, 1}, {45, 2}},        {{2, 19}, {37, 7}},        {{100, 7}, {120, 9}}};
    // The seed counts up so each size gets a different source.
    quint32 seed = 10;
    for (const auto &size : sizes) {
        const ClsDIB source = randomSurface(size[0].width(), size[0].height(), seed++);
        for (int method : {Bilinear, CubicConvolution}) {
            ClsDIB reference;
            ASSERT_TRUE(reference.Create(size[1].width(), size[1].height(), 24, true));
            detail::resampleReference(method, reference, source);
            for (detail::SimdLevel level : levels) {
                ClsDIB fast;
                ASSERT_TRUE(fast.Create(size[1].width(), size[1].height(), 24, true));
                detail::resampleFast(method, fast, source, level);
                // ASSERT stops at the first mismatch, so one bad level does not flood the output
                // with repeated failures.
                ASSERT_EQ(bytes(fast), bytes(reference))
                    << "method " << method << " level " << int(level) << " " << size[0].width() << "x"
                    << size[0].height() << " -> " << size[1].width() << "x" << size[1].height();
            }
        }
    }
}

// Resampling straight into a place of a larger surface must give the bytes of
// resampling to the place's size and pasting the result there: inside and
// across every edge of the canvas, enlarged and shrunk, odd widths, at every
// vector level. The canvas starts with noise, so a byte written outside the
// place, or left unwritten inside it, shows.
TEST(ResizeDIBInto, GivesTheBytesOfResizeAndPaste)
{
    std::vector<detail::SimdLevel> levels = {detail::SimdLevel::Scalar};
    if (detail::bestSimdLevel() != detail::SimdLevel::Scalar)
        levels.push_back(detail::SimdLevel::Sse2);
    if (detail::bestSimdLevel() == detail::SimdLevel::Avx2)
        levels.push_back(detail::SimdLevel::Avx2);
    const struct {
        QSize source, canvas;
        QRect place;
    } cases[] = {
        {{640, 480}, {1280, 960}, {0, 0, 630, 473}},   // a quarter slot, shrunk
        {{64, 48}, {301, 211}, {17, 9, 250, 190}},     // enlarged, inside
        {{33, 17}, {101, 61}, {3, 5, 97, 53}},         // odd sizes
        {{37, 23}, {120, 90}, {-11, -7, 61, 45}},      // across the top-left corner
        {{37, 23}, {120, 90}, {83, 61, 59, 41}},       // across the bottom-right corner
        {{50, 40}, {60, 50}, {-5, 10, 70, 30}},        // wider than the canvas
        {{29, 31}, {40, 40}, {0, 0, 40, 40}},          // the whole canvas
        {{40, 40}, {40, 40}, {0, 0, 40, 40}},          // same size
        {{9, 7}, {30, 30}, {31, 2, 10, 10}},           // outside: nothing drawn
    };
    quint32 seed = 40;
    for (const auto &c : cases) {
        const ClsDIB source = randomSurface(c.source.width(), c.source.height(), seed++);
        const quint32 noiseSeed = seed++;
        const ClsDIB noise = randomSurface(c.canvas.width(), c.canvas.height(), noiseSeed);
        // Resize and paste, row by row from the top of the picture.
        std::vector<uint8_t> expected = bytes(noise);
        ClsDIB resized;
        ASSERT_TRUE(ResizeDIB(Bilinear, resized, source, c.place.width(), c.place.height()));
        for (int y = 0; y < c.place.height(); ++y)
            for (int x = 0; x < c.place.width(); ++x) {
                // at is the canvas point in top-down picture coordinates; points off the canvas
                // are skipped, which models the clipping.
                const QPoint at = c.place.topLeft() + QPoint(x, y);
                if (!QRect(QPoint(), c.canvas).contains(at))
                    continue;
                // Both surfaces are stored bottom-up, so picture row y is memory row height - 1 -
                // y: in the odd-sizes case place row 0 is memory row 52 of the 53-row result, and
                // canvas point y = 5 is memory row 55 of 61.
                const uint8_t *from = resized.memoryRow(c.place.height() - 1 - y) + 3 * x;
                const std::size_t to = std::size_t(c.canvas.height() - 1 - at.y()) * std::size_t(noise.WidthBytes())
                                       + 3 * std::size_t(at.x());
                std::copy_n(from, 3, expected.begin() + std::ptrdiff_t(to));
            }
        for (detail::SimdLevel level : levels) {
            // Same seed as the noise, so each canvas starts with exactly the bytes expected was
            // built from.
            ClsDIB canvas = randomSurface(c.canvas.width(), c.canvas.height(), noiseSeed);
            detail::resampleBilinearInto(canvas, c.place, source, level);
            ASSERT_EQ(bytes(canvas), expected)
                << c.source.width() << "x" << c.source.height() << " into " << c.place.x() << "," << c.place.y()
                << " " << c.place.width() << "x" << c.place.height() << " level " << int(level);
        }
    }
}

TEST(ResizeDIBInto, RefusesWhatResizeDIBRefusesAndLeavesTheCanvas)
{
    const ClsDIB source = randomSurface(4, 4, 1);
    ClsDIB deep;
    ASSERT_TRUE(deep.Create(8, 8, 32, true));
    const ClsDIB empty;
    const struct {
        const ClsDIB *source;
        QRect place;
    } cases[] = {{&source, {0, 0, 1, 5}}, {&source, {0, 0, 5, 1}}, {&deep, {0, 0, 5, 5}}, {&empty, {0, 0, 5, 5}}};
    for (const auto &c : cases) {
        ClsDIB canvas = randomSurface(8, 8, 2);
        const std::vector<uint8_t> before = bytes(canvas);
        EXPECT_FALSE(ResizeDIBInto(canvas, c.place, *c.source));
        EXPECT_EQ(bytes(canvas), before);
    }
    // A 32-bit canvas with a 24-bit source is refused as well.
    EXPECT_FALSE(ResizeDIBInto(deep, {0, 0, 5, 5}, source)) << "a canvas of another depth";
}

TEST(ResizeDIB, InPlaceResizeKeepsTheSourceReadable)
{
    ClsDIB s = randomSurface(6, 4, 5);
    ClsDIB expected;
    ASSERT_TRUE(ResizeDIB(Bilinear, expected, s, 9, 9));
    // s is both source and destination: the result must equal the resize into a separate surface,
    // so the source pixels must still read correctly while the destination is rebuilt at 9x9.
    ASSERT_TRUE(ResizeDIB(Bilinear, s, s, 9, 9));
    EXPECT_EQ(bytes(s), bytes(expected));
}

TEST(ResizeDIB, SmoothStretchFillsTheDestination)
{
    ClsDIB d;
    // Bytes are stored blue, green, red, so fill values 0, 9, 18 for c = 0, 1, 2 read back as
    // qRgb(18, 9, 0); a flat colour must stay flat anywhere in the 8x3 result.
    ASSERT_TRUE(ResizeDIB(HalftoneStretch, d, surface(4, 4, [](int, int, int c) { return uint8_t(9 * c); }), 8, 3));
    EXPECT_EQ(d.Width(), 8);
    EXPECT_EQ(d.toImage().pixel(5, 1), qRgb(18, 9, 0));
}

TEST(DIBFromPicture, MakesABottomUpSurfaceOfTheRequestedDepth)
{
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(0, 0, qRgb(255, 0, 0)); // top-left
    const QImage copy = picture;
    ClsDIB s;
    // Depth 8 is refused when a new surface of the picture's size is requested.
    EXPECT_FALSE(DIBFromPicture(s, QString(), picture, true, 8));
    ASSERT_TRUE(DIBFromPicture(s, QString(), picture, true, 24));
    EXPECT_EQ(s.ColorBit(), 24);
    EXPECT_EQ(s.Width(), 3);
    // The surface is bottom-up, so the picture's top row is memory row 1 of 2; red becomes 0, 0,
    // 255 and (10, 20, 30) becomes 30, 20, 10 in blue, green, red order.
    const uint8_t *topLeft = s.memoryRow(1);
    EXPECT_EQ((std::vector<uint8_t>(topLeft, topLeft + 6)), (std::vector<uint8_t>{0, 0, 255, 30, 20, 10}));
    // The conversion must leave the source picture unchanged.
    EXPECT_EQ(picture, copy);

    ASSERT_TRUE(DIBFromPicture(s, QString(), picture, true, 32));
    // 32 bits round-trips exactly, and at 16 bits pure red must still read back as pure red.
    EXPECT_EQ(s.toImage(), picture);
    ASSERT_TRUE(DIBFromPicture(s, QString(), picture, true, 16));
    EXPECT_EQ(s.toImage().pixel(0, 0), qRgb(255, 0, 0));

    // Without a new size the picture is stretched into the surface as it is.
    ClsDIB fixed;
    ASSERT_TRUE(fixed.Create(6, 4, 24, true));
    // With false the existing 6x4 24-bit surface is kept and depth 8 is not refused; the 3x2
    // picture is stretched over it, so the bottom-right pixel (5, 3) shows the fill colour.
    ASSERT_TRUE(DIBFromPicture(fixed, QString(), picture, false, 8));
    EXPECT_EQ(fixed.Width(), 6);
    EXPECT_EQ(fixed.toImage().pixel(5, 3), qRgb(10, 20, 30));
}

TEST(DIBFromPicture, ReadsFilesButNotIcons)
{
    QTemporaryDir dir;
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(picture.save(dir.filePath("p.png")));
    // The .ico holds the same picture and was written successfully, so its refusal below depends
    // on the kind of file, not on its content.
    ASSERT_TRUE(picture.save(dir.filePath("p.ico")));
    ClsDIB s;
    ASSERT_TRUE(DIBFromPicture(s, dir.filePath("p.png"), QImage(), true, 24));
    EXPECT_EQ(s.Height(), 3);
    EXPECT_FALSE(DIBFromPicture(s, dir.filePath("p.ico"), QImage(), true, 24));
    EXPECT_FALSE(DIBFromPicture(s, dir.filePath("missing.png"), QImage(), true, 24));
}

TEST(MyScale, ScalesTo640By480AndWritesTheMaskFileForIndexZero)
{
    xq::test::TempProgramFolder folder;
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QImage picD;
    // Index 1 gives 640x480 whatever the picture's shape, here 3:2, and writes no tmp.tmp.
    ASSERT_EQ(myScale(picture, 640, 1, picD), ScaleOutcome::Scaled);
    EXPECT_EQ(picD.size(), QSize(640, 480));
    EXPECT_FALSE(QFile::exists(folder.file("tmp.tmp")));

    ASSERT_EQ(myScale(picture, 640, 0, picD), ScaleOutcome::Scaled);
    // 308278 is 1078 + 640 * 480, the same form as the 1078 + 40 * 30 size the xqtool test expects
    // for save256 output.
    EXPECT_EQ(QFileInfo(folder.file("tmp.tmp")).size(), 308278);
    QImage mask;
    ASSERT_TRUE(loadPicture(mask, folder.file("tmp.tmp")));
    EXPECT_EQ(mask.pixel(639, 479), qRgb(255, 255, 255));
}

TEST(MyScale, IndexTwoTakesTheWidthAndTwoAndAHalfPhotoHeights)
{
    xq::test::TempProgramFolder folder;
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    QImage picD;
    // The height is photoHeight * 2.5: 101 gives 252.5 and 103 gives 257.5, and the expected 252
    // and 258 are each the even neighbour, so halves round to even; 40 gives exactly 100.
    for (auto [photoHeight, height] : {std::pair{101, 252}, {103, 258}, {40, 100}}) {
        ASSERT_EQ(myScale(picture, 300, 2, picD, photoHeight), ScaleOutcome::Scaled);
        EXPECT_EQ(picD.size(), QSize(300, height));
    }
    // A height of 0 cannot be resampled: the unscaled picture stays in picD.
    EXPECT_EQ(myScale(picture, 300, 2, picD, 0), ScaleOutcome::Failed);
    EXPECT_EQ(picD.size(), picture.size());
    // A null picture gives NoPicture and leaves picD null.
    EXPECT_EQ(myScale(QImage(), 640, 0, picD), ScaleOutcome::NoPicture);
    EXPECT_TRUE(picD.isNull());
    // Only index 0 writes tmp.tmp, so none of these calls may leave one.
    EXPECT_FALSE(QFile::exists(folder.file("tmp.tmp")));
}
