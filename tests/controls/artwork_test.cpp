// The generated artwork and sounds: every picture the programs ask for by
// resource path exists in its size and file format, every sound is a short,
// audible 16-bit wave file in the built program folder.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// One resource to check: its path, its pixel size, and the bytes its file format starts with.
struct Picture {
    const char *path;
    QSize size;
    QByteArray magic; // the file's first bytes
};

// gtest prints the parameter through PrintTo in failure messages, so a failing case is named by
// its path instead of by the struct's raw bytes.
void PrintTo(const Picture &p, std::ostream *os) { *os << p.path; }

class Artwork : public ::testing::TestWithParam<Picture> {};

// The bytes every JPEG file starts with.
const QByteArray kJpeg("\xff\xd8\xff", 3);

TEST_P(Artwork, HasItsSizeAndFormat)
{
    const Picture &picture = GetParam();
    QFile file(QString::fromLatin1(picture.path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith(picture.magic));
    // A file Qt cannot decode gives a null image, whose size matches none of the expected ones.
    const QImage image = QImage::fromData(bytes);
    EXPECT_EQ(image.size(), picture.size);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, Artwork,
    ::testing::Values(Picture{":/skins/101", {800, 600}, kJpeg}, Picture{":/skins/102", {800, 600}, "BM"},
                      Picture{":/skins/103", {800, 600}, kJpeg}, Picture{":/skins/104", {800, 600}, kJpeg},
                      Picture{":/skins/201", {428, 321}, kJpeg}, Picture{":/skins/202", {428, 321}, kJpeg},
                      Picture{":/skins/203", {428, 321}, kJpeg}, Picture{":/skins/204", {428, 321}, kJpeg},
                      Picture{":/controls/up", {100, 32}, "\x89PNG"}, Picture{":/controls/over", {100, 32}, "\x89PNG"},
                      Picture{":/controls/down", {100, 32}, "\x89PNG"}, Picture{":/compose/idle", {320, 240}, kJpeg},
                      Picture{":/about/credits", {302, 102}, "\x89PNG"}));

// These read an unsigned little-endian field at a byte offset. The tests check the file's length
// first: 54 bytes for the bitmap headers, 44 for the wave header.
quint32 le32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

TEST(ArtworkSkins, BitmapSkinIsUncompressed24BitWithTheWhitePreviewArea)
{
    QFile file(QStringLiteral(":/skins/102"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The 54 bytes are the bitmap's file and info headers. A 24-bit row of 800 pixels is 2400
    // bytes, already a multiple of four, so there is no row padding and the file is exactly 54 +
    // 1,440,000 bytes.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(le16(bytes, 28), 24); // bits per pixel
    EXPECT_EQ(le32(bytes, 30), 0u); // no compression
    EXPECT_EQ(bytes.size(), 54 + 800 * 600 * 3);
    // The preview covers 640 × 480 at 28, 26: the skin is white exactly there.
    const QImage skin = QImage::fromData(bytes);
    // These are the corners and the centre of the 640 x 480 preview at (28, 26): the far corner is
    // (28 + 639, 26 + 479) = (667, 505) and the centre is (348, 266). (27, 25) lies just outside.
    for (const QPoint p : {QPoint(28, 26), QPoint(667, 26), QPoint(28, 505), QPoint(667, 505), QPoint(348, 266)})
        EXPECT_EQ(skin.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();
    EXPECT_NE(skin.pixel(27, 25), qRgb(255, 255, 255));
}

class Sounds : public ::testing::TestWithParam<const char *> {};

TEST_P(Sounds, IsAShortAudibleWave)
{
    // XQ_SOUND_DIR is a string macro supplied by the build, so the test reads the files from the
    // program folder, not from resources.
    QFile file(QDir(QStringLiteral(XQ_SOUND_DIR)).filePath(QLatin1String(GetParam())));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 44);
    EXPECT_TRUE(bytes.startsWith("RIFF"));
    EXPECT_EQ(bytes.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(le16(bytes, 20), 1);  // PCM
    EXPECT_EQ(le16(bytes, 22), 1);  // mono
    EXPECT_EQ(le16(bytes, 34), 16); // bits
    // The offsets are those of the 44-byte canonical wave header: the rate at 24, the data length
    // at 40, and the samples from 44 on.
    const quint32 rate = le32(bytes, 24);
    const quint32 dataBytes = le32(bytes, 40);
    EXPECT_EQ(bytes.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(44 + dataBytes, quint32(bytes.size()));
    // The sound is mono and 16-bit, so dataBytes / 2 is the sample count; fewer samples than the
    // rate means under one second.
    EXPECT_LT(dataBytes / 2, rate); // under a second
    int peak = 0;
    for (quint32 i = 0; i < dataBytes / 2; ++i)
        peak = std::max(peak, std::abs(int(qint16(le16(bytes, 44 + 2 * i)))));
    // A peak above 8000, about a quarter of the full 32767, counts as audible.
    EXPECT_GT(peak, 8000);
}

INSTANTIATE_TEST_SUITE_P(ProgramFolder, Sounds,
                         ::testing::Values("ready.wav", "camera.wav", "starttake.wav", "cancel.wav", "style.wav",
                                           "bkphoto"),
                         [](const auto &info) {
                             // gtest names allow only letters, digits and underscores, so the
                             // extension is cut off. A name without a dot, as bkphoto, is kept
                             // whole because find returns npos.
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
