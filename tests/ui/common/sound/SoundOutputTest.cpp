// The sound output on this machine: with no audio output (CI, offscreen) it
// reports itself unavailable at once and plays nothing; with one, a short
// tone the test writes plays to its end and a damaged file ends as failed.
// Neither case may hang or crash.
#include "ui/common/sound/CSoundOutput.h"
#include "ui/common/sound/ISoundBackend.h"

#include "support/PollUntil.h"
#include "support/ScopedTempFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<char>& out, std::uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::vector<char>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A mono 16-bit PCM file of a 440 Hz tone, written by the rules of RIFF WAVE.
void WriteTone(const std::string& path, int sampleRate, int samples)
{
    std::vector<char> data;
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples) * 2;
    data.insert(data.end(), {'R', 'I', 'F', 'F'});
    Put32(data, 36 + bytes);
    data.insert(data.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(data, 16);
    Put16(data, 1);  // PCM
    Put16(data, 1);  // mono
    Put32(data, static_cast<std::uint32_t>(sampleRate));
    Put32(data, static_cast<std::uint32_t>(sampleRate) * 2);
    Put16(data, 2);
    Put16(data, 16);
    data.insert(data.end(), {'d', 'a', 't', 'a'});
    Put32(data, bytes);
    for (int i = 0; i < samples; ++i)
        Put16(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(
                        3000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / sampleRate))));
    std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

void Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

}  // namespace

TEST(SoundOutputTest, PlaysToItsEndOrReportsUnavailable)
{
    RavlinTestSupport::ScopedTempFolder folder;
    const std::string tone = folder.File("tone.wav");
    WriteTone(tone, 8000, 800);  // a tenth of a second
    const std::string damaged = folder.File("damaged.wav");
    std::ofstream(damaged, std::ios::binary) << "RIFF\x10 WAVE, cut short";

    EXPECT_EQ(CSoundOutput::LoadError(), "") << "the player's library opens";
    CSoundOutput output;
    int finished = 0;
    output.SetFinished([&] { ++finished; });
    EXPECT_EQ(output.IsAvailable(), CSoundOutput::HasAudioOutput());
    EXPECT_FALSE(output.Play(folder.File("missing.wav"))) << "a file that is not there never plays";
    EXPECT_FALSE(output.IsPlaying());

    if (!output.IsAvailable()) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(output.Play(tone));
        EXPECT_FALSE(output.IsPlaying());
        output.Stop();
        for (int i = 0; i < 20; ++i) Pump();
        EXPECT_EQ(finished, 0) << "nothing played, so nothing ends";
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "no waiting for a device";
        GTEST_SKIP() << "this machine has no audio output: the output reports itself unavailable";
    }

    ASSERT_TRUE(output.Play(tone));
    EXPECT_TRUE(output.IsPlaying());
    ASSERT_TRUE(RavlinTestSupport::PollUntil([&] { return finished > 0; }, Pump)) << "the tone reaches its end";
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(output.Failed());
    EXPECT_FALSE(output.IsPlaying());

    // A damaged file fails (at once or when it is read) and ends once.
    finished = 0;
    if (output.Play(damaged)) {
        ASSERT_TRUE(RavlinTestSupport::PollUntil([&] { return finished > 0; }, Pump));
        EXPECT_TRUE(output.Failed());
    }
    // Stopping a sound drops its end.
    finished = 0;
    ASSERT_TRUE(output.Play(tone));
    output.Stop();
    for (int i = 0; i < 50; ++i) Pump();
    EXPECT_EQ(finished, 0);
}

TEST(SoundOutputTest, TheFinishedCallbackMayDeleteTheOutput)
{
    if (!CSoundOutput::HasAudioOutput()) GTEST_SKIP() << "this machine has no audio output";
    RavlinTestSupport::ScopedTempFolder folder;
    const std::string tone = folder.File("tone.wav");
    WriteTone(tone, 8000, 400);
    auto output = std::make_unique<CSoundOutput>();
    bool ended = false;
    output->SetFinished([&] {
        output.reset();
        ended = true;
    });
    ASSERT_TRUE(output->Play(tone));
    EXPECT_TRUE(RavlinTestSupport::PollUntil([&] { return ended; }, Pump));
}

namespace {

// A player whose sounds end when the test says so, possibly from inside
// its own call as a real player's signal may.
class FakeBackend : public ISoundBackend {
public:
    bool Play(const std::string& path, std::function<void(bool)> ended) override
    {
        played.push_back(path);
        m_ended = std::move(ended);
        return path.find("bad") == std::string::npos;
    }
    void Stop() override { m_ended = {}; }
    void End(bool failed)
    {
        if (m_ended) m_ended(failed);
    }
    std::vector<std::string> played;

private:
    std::function<void(bool)> m_ended;
};

}  // namespace

TEST(SoundOutputTest, EndsComeThroughTheEventLoopOncePerSoundAndNotAfterStop)
{
    auto owned = std::make_unique<FakeBackend>();
    FakeBackend& backend = *owned;
    auto output = std::make_unique<CSoundOutput>(std::move(owned));
    ASSERT_TRUE(output->IsAvailable());
    int finished = 0;
    output->SetFinished([&] { ++finished; });

    struct Row {
        const char* what;
        bool failed;
    };
    for (const Row& row : {Row{"played to its end", false}, Row{"failed while decoding", true}}) {
        SCOPED_TRACE(row.what);
        finished = 0;
        ASSERT_TRUE(output->Play("/sounds/chime.wav"));
        EXPECT_TRUE(output->IsPlaying());
        backend.End(row.failed);
        EXPECT_EQ(finished, 0) << "never from inside the player's signal";
        Pump();
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(output->Failed(), row.failed);
        EXPECT_FALSE(output->IsPlaying());
        backend.End(false);
        Pump();
        EXPECT_EQ(finished, 1) << "one end per sound";
    }
    // A sound that cannot be opened fails at once and ends nothing.
    finished = 0;
    EXPECT_FALSE(output->Play("/sounds/bad.wav"));
    EXPECT_TRUE(output->Failed());
    EXPECT_FALSE(output->IsPlaying());
    // Stop, and a second Play, drop the end of the sound before.
    ASSERT_TRUE(output->Play("/sounds/one.wav"));
    backend.End(false);
    output->Stop();
    Pump();
    EXPECT_EQ(finished, 0);
    ASSERT_TRUE(output->Play("/sounds/one.wav"));
    backend.End(false);
    ASSERT_TRUE(output->Play("/sounds/two.wav"));
    Pump();
    EXPECT_EQ(finished, 0) << "the first sound's end belongs to no one now";
    // The finished callback may delete the output; an end still queued for
    // a deleted output is dropped.
    output->SetFinished([&] {
        ++finished;
        output.reset();
    });
    backend.End(false);
    Pump();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(output, nullptr);
}
