#include "platform/sound.h"
#include "testsupport.h"

#include <QFile>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace xq;

namespace {

// A mono 16-bit wave file of `ms` milliseconds of silence.
void writeSilence(const QString &path, int ms)
{
    const quint32 rate = 8000;
    const quint32 dataSize = rate * 2 * ms / 1000;
    QByteArray b;
    auto u32 = [&](quint32 v) { b.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 4); };
    auto u16 = [&](quint16 v) { b.append(reinterpret_cast<const char *>(&(v = qToLittleEndian(v))), 2); };
    b.append("RIFF");
    u32(36 + dataSize);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    b.append("data");
    u32(dataSize);
    b.append(QByteArray(dataSize, '\0'));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Sounds play in the background; while one plays a new request is dropped,
// and once it ends the player takes the next one. Missing files play nothing,
// and a name without extension is taken as it is.
TEST(PlayWave, DropsRequestsWhilePlayingAndSkipsMissingFiles)
{
    test::TempProgramFolder folder;
    const QString wav = folder.file(QStringLiteral("ready.wav"));
    const QString bare = folder.file(QStringLiteral("bkphoto"));
    writeSilence(wav, 600);
    writeSilence(bare, 100);
    auto player = makeGstSoundPlayer(QStringLiteral("fakesink sync=true"));

    EXPECT_FALSE(player->play(folder.file(QStringLiteral("missing.wav"))));
    EXPECT_TRUE(player->play(wav));
    EXPECT_FALSE(player->play(bare)) << "a request while one plays is dropped";
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->play(bare); }, 5000));
}

} // namespace
