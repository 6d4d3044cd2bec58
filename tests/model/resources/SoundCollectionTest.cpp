// Sound records, WAV playing times and the panel's sound collection: import,
// replace, delete and rename with undo and redo, and the states that play
// the sounds.
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQ7WaveFile.h"
#include "model/resources/Q7ResourceCommands.h"
#include "model/resources/ResourceResultCodes.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/command/QXMemento.h"
#include "support/ImageFileFixtures.h"
#include "support/RecordingPrompt.h"

#include "ResourceHostDouble.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <memory>
#include <sys/stat.h>

using ResourceTest::ResourceHostDouble;

namespace {

// Writes the low byte first, as RIFF stores its numbers. The parameter is already 16 bits wide, so
// a larger argument loses its upper bits at the call.
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low byte first again: 44100 is 0xAC44 and goes out as 44 AC 00 00.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A WAV file of the given total length; formatExtra bytes lengthen the
// format chunk beyond its canonical 16.
std::vector<std::uint8_t> Wave(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::size_t total,
                               std::uint16_t formatExtra = 0)
{
    // The chunks are laid down in file order and the length is settled last. The total must be at
    // least 8, or the RIFF size below wraps round.
    std::vector<std::uint8_t> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own tag and length field, 8 bytes together: a 176444-byte file
    // records 176436.
    Put32(b, static_cast<std::uint32_t>(total - 8));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16u + formatExtra);
    Put16(b, 1);
    Put16(b, channels);
    Put32(b, rate);
    // Bytes per second, multiplied out before the division so that nothing is rounded early: 44100
    // x 2 x 16 / 8 = 176400.
    Put32(b, rate * channels * bits / 8);
    Put16(b, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(b, bits);
    for (std::uint16_t i = 0; i < formatExtra; ++i)
        b.push_back(0);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    // The buffer ends with the data tag here, 40 bytes in for a plain header, so 176444 gives
    // 176444 - 40 - 4 = 176400. A total shorter than the header gives 0, where a plain subtraction
    // would wrap.
    Put32(b, static_cast<std::uint32_t>(total > b.size() + 4 ? total - b.size() - 4 : 0));
    // Does two jobs: pads a long file with zero samples and cuts a short one inside its header.
    // With a total of 20 the file stops right after the format chunk's length.
    b.resize(total, 0);
    return b;
}

// Uses lstat, which looks at the entry itself, so even a dangling symbolic link counts as
// existing.
bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The action is the one thing that varies; callers add the value lists before executing. The name
// argument stays empty here, which is why the rename test builds its own commands.
std::unique_ptr<CQ8Command> SoundCommand(std::int32_t action)
{
    return std::make_unique<CQ8Command>(action, CT_Sound, VARIANT::I4(0x501), VARIANT::Bstr(""), 1, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0);
}

// Runs one side of a memento against the collection. The command is borrowed from the memento and
// not deleted here, so the memento has to outlive the call and can be replayed again, as the
// delete test does. The command is marked as not undoable before it runs.
HRESULT Replay(CQ7ColSoundMap& sounds, CQXMemento* memento, bool undo)
{
    CQ8Command* command = undo ? memento->UndoCommand() : memento->RedoCommand();
    command->SetUndoable(VARIANT_FALSE);
    return sounds.ExecuteSoundCommand(command);
}

}  // namespace

// Drives the reader through whole, lengthened and damaged headers. Reading the header and asking
// for the time carry separate expected results, because a header can read well and still give no
// time.
TEST(WaveFile, PlayingTimeFromTheCanonicalHeader)
{
    ResourceHostDouble host;
    struct Row {
        const char* name;
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint16_t bits;
        std::size_t total;
        std::uint16_t extra;
        HRESULT read;
        HRESULT duration;
        std::uint32_t seconds;
    };
    // The seconds are data bytes over byte rate: 176400 / 176400 = 1 and 80000 / 16000 = 5. The
    // lengthened format chunk leaves 79998 data bytes, a hair under five seconds, and 5 is still
    // expected. A zero rate has nothing to divide by, so its header reads but its time fails.
    const std::vector<Row> rows = {
        {"stereo.wav", 2, 44100, 16, 176444, 0, S_OK, S_OK, 1},
        {"empty.wav", 2, 44100, 16, 44, 0, S_OK, S_OK, 0},
        {"mono.wav", 1, 8000, 16, 80044, 0, S_OK, S_OK, 5},
        {"long-format.wav", 1, 8000, 16, 80044, 2, S_OK, S_OK, 5},
        {"no-rate.wav", 1, 0, 16, 1000, 0, S_OK, E_FAIL, 0},
        {"short.wav", 1, 8000, 16, 20, 0, E_FAIL, E_FAIL, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = host.Input(row.name);
        ASSERT_TRUE(ImageFileFixtures::WriteBytes(path, Wave(row.channels, row.rate, row.bits, row.total, row.extra)));
        Q7DataModel::CQ7WaveFile wave;
        ASSERT_TRUE(wave.Open(path, CFile::modeRead));
        EXPECT_EQ(wave.ReadHeader(), row.read);
        // Starts at a value no row expects, so a call that reports success without writing the
        // time is caught, also where the expected time is 0.
        std::uint32_t seconds = 99;
        EXPECT_EQ(wave.GetDuration(&seconds), row.duration);
        if (row.duration == S_OK) {
            EXPECT_EQ(seconds, row.seconds);
        }
        // A null output pointer gets its own error on every row, including those whose header
        // could not be read.
        EXPECT_EQ(wave.GetDuration(nullptr), E_INVALIDARG);
    }
    // A file object that was never opened has to fail cleanly when asked for its header.
    Q7DataModel::CQ7WaveFile closed;
    EXPECT_EQ(closed.ReadHeader(), E_FAIL);
}

// A reference is identified by page, button and state number. Adding the same one twice succeeds
// both times yet leaves a single entry, and removing it once empties the list.
TEST(SoundRecord, ReferencesAreUniquePerState)
{
    CQ7Sound sound("chime.wav", 10, nullptr);
    EXPECT_EQ(sound.AddMapEntry(nullptr, 1, 5, 2, "Main", "Btn"), S_OK);
    EXPECT_EQ(sound.AddMapEntry(nullptr, 1, 5, 2, "Main", "Btn"), S_OK);
    EXPECT_EQ(sound.MapEntries().size(), 1u);
    EXPECT_EQ(sound.RemoveMapEntry(1, 5, 2), S_OK);
    EXPECT_TRUE(sound.MapEntries().empty());
    EXPECT_EQ(sound.AddMapEntry(nullptr, 1, 0, 0, "Main", ""), 1);  // a page's own state still needs a number
    EXPECT_EQ(sound.AddMapEntry(nullptr, 1, 5, 1, "Main", "Btn"), S_OK);
    // State 1 becomes state 3 within the same entry. The refused add above left nothing behind, so
    // the front entry is the one that moved.
    EXPECT_EQ(sound.MoveMapEntry(1, 5, 1, 3, nullptr), S_OK);
    EXPECT_EQ(sound.MapEntries().front()->StateNumber(), 3);
    // The type is checked as well as the value: a 16-bit 3 is turned down with 1, a 32-bit 3 is
    // taken, and the same 3 again returns 1 because nothing changes.
    EXPECT_EQ(sound.SetDuration(VARIANT::I2(3)), 1);
    EXPECT_EQ(sound.SetDuration(VARIANT::I4(3)), S_OK);
    EXPECT_EQ(sound.SetDuration(VARIANT::I4(3)), 1);
}

// Gives each test a fresh host, an empty collection working against it, and a prompt that records
// messages so tests can check them.
class SoundCollection : public ::testing::Test {
protected:
    ResourceHostDouble host;
    // Holds the address of the host, so the host must stay declared above it: it is then built
    // first and destroyed last.
    CQ7ColSoundMap sounds{&host};
    RavlinTestSupport::RecordingPrompt prompt;

    // Always 16 bits per sample. Mono at 8000 Hz therefore takes 16000 bytes a second after the
    // 44-byte header, so 32044 bytes last two seconds.
    std::string MakeWave(const std::string& name, std::uint16_t channels, std::uint32_t rate, std::size_t total)
    {
        const std::string path = host.Input(name);
        EXPECT_TRUE(ImageFileFixtures::WriteBytes(path, Wave(channels, rate, 16, total)));
        return path;
    }
    // The overall result is dropped; callers look at the collection, or at the returned command,
    // which carries the per-file results and the rewritten value list.
    std::unique_ptr<CQ8Command> Import(const std::vector<std::string>& paths)
    {
        auto command = SoundCommand(CA_Create);
        command->SetValueList(MakeBstrArray(paths));
        sounds.ExecuteSoundCommand(command.get());
        return command;
    }
    // One code per imported path, in the order given. A result that is not an array yields an
    // empty list, which then fails the caller's comparison.
    static std::vector<HRESULT> Results(const CQ8Command& command)
    {
        VARIANT value;
        command.GetResultValue(&value);
        std::vector<HRESULT> out;
        if (value.IsArray())
            for (std::size_t i = 0; i < value.parray()->ElementCount(); ++i)
                out.push_back(value.parray()->At(i).lVal());
        return out;
    }
};

TEST_F(SoundCollection, ImportStoresSoundsWithSizeAndPlayingTime)
{
    const std::string beep = MakeWave("beep.wav", 1, 8000, 80044);
    const std::string ogg = host.Input("beep.ogg");
    ASSERT_TRUE(ImageFileFixtures::WriteBytes(ogg, {1, 2, 3}));
    const std::string mp3 = host.Input("Intro.MP3");
    // 300 zero bytes are no playable MP3, yet the import takes the file. Its content does not
    // decide acceptance; it costs the record its playing time.
    ASSERT_TRUE(ImageFileFixtures::WriteBytes(mp3, std::vector<std::uint8_t>(300, 0)));
    auto command = Import({beep, ogg, mp3});
    EXPECT_EQ(Results(*command), (std::vector<HRESULT>{S_OK, RC_NotASoundFile, S_OK}));
    const CQ7Sound* sound = sounds.FindSound("beep.wav");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->FileSize(), 80044);
    EXPECT_EQ(sound->Duration(), 5);
    EXPECT_EQ(sound->IsChanged(), VARIANT_TRUE);
    EXPECT_TRUE(Exists(host.Stored("beep.wav")));
    EXPECT_EQ(sounds.FindSound("beep.ogg"), nullptr);
    ASSERT_NE(sounds.FindSound("intro.mp3"), nullptr);
    EXPECT_EQ(sounds.FindSound("intro.mp3")->Duration(), 0);  // not decodable: no time
    std::vector<std::string> names;
    // The import rewrites the command's value list: a stored sound appears under its name in the
    // project, a refused one keeps the path it came with.
    ASSERT_TRUE(GetBstrArray(command->ValueList(), &names));
    EXPECT_EQ(names, (std::vector<std::string>{"beep.wav", ogg, "Intro.MP3"}));

    // Importing the same path again does not overwrite the stored sound; the second one goes in
    // under a prefixed name.
    Import({beep});
    EXPECT_NE(sounds.FindSound("Copy of beep.wav"), nullptr);
}

TEST_F(SoundCollection, Mp3PlayingTimeComesFromTheDecoder)
{
    SF_INFO info {};
    info.samplerate = 8000;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    if (!sf_format_check(&info))
        GTEST_SKIP() << "this libsndfile writes no MP3";
    const std::string path = host.Input("tone.mp3");
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    // Three seconds of mono samples: 24000 / 8000 = 3, the time expected at the end.
    std::vector<short> samples(8000 * 3);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(8000 * std::sin(static_cast<double>(i) * 0.05));
    sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    // Closing finishes the file on disk, so it has to come before the import reads it.
    sf_close(file);
    Import({path});
    ASSERT_NE(sounds.FindSound("tone.mp3"), nullptr);
    EXPECT_EQ(sounds.FindSound("tone.mp3")->Duration(), 3);
}

// Deleting clears the sound from every state that plays it, on loaded and unloaded pages alike,
// and undo has to restore the file byte for byte along with the record.
TEST_F(SoundCollection, UndoOfDeleteBringsBackFileRecordAndTime)
{
    host.AddPage(1, "Main");
    host.AddButton(1, 5, "Btn");
    ResourceTest::FakeState& state = host.AddState(1, 5, 1);
    state.sound = "chime.wav";
    // Added as not loaded, so the delete has to ask the host for this page before it can clear the
    // state. Page 1 is loaded already, hence the single load request expected below.
    host.AddPage(2, "Other", false);
    ResourceTest::FakeState& pageState = host.Page(2).ownState;
    pageState.sound = "chime.wav";
    Import({MakeWave("chime.wav", 2, 44100, 176444)});
    sounds.AddSoundReference("chime.wav", 1, 5, 1, "Main", "Btn");
    sounds.AddSoundReference("chime.wav", 2, 0, 1, "Other", "");
    // Taken before the delete, since the stored file is gone afterwards and undo is compared with
    // these bytes.
    const auto content = ImageFileFixtures::ReadBytes(host.Stored("chime.wav"));

    auto del = SoundCommand(CA_Destroy);
    del->SetValueList(MakeBstrArray({"chime.wav"}));
    EXPECT_EQ(sounds.ExecuteSoundCommand(del.get()), S_OK);
    EXPECT_FALSE(Exists(host.Stored("chime.wav")));
    EXPECT_EQ(state.sound, "");
    EXPECT_EQ(pageState.sound, "");  // on a page loaded for the walk
    EXPECT_EQ(host.loadRequests, std::vector<std::int32_t>{2});
    EXPECT_EQ(sounds.IsSoundInProject("chime.wav"), VARIANT_FALSE);
    EXPECT_EQ(host.removed, std::vector<std::string>{"chime.wav"});
    EXPECT_EQ(host.soundChanges, std::vector<std::string>{"chime.wav"});

    // Taken once the command has run; the raw pointer becomes this test's to free.
    std::unique_ptr<CQXMemento> memento(del->TakeMemento());
    ASSERT_NE(memento, nullptr);
    EXPECT_EQ(memento->UndoCommand()->Name(), "Delete Sound(s)");
    Replay(sounds, memento.get(), true);
    EXPECT_EQ(ImageFileFixtures::ReadBytes(host.Stored("chime.wav")), content);
    EXPECT_EQ(sounds.IsSoundInProject("chime.wav"), VARIANT_TRUE);
    EXPECT_EQ(sounds.FindSound("chime.wav")->FileSize(), 176444);
    EXPECT_EQ(sounds.FindSound("chime.wav")->Duration(), 1);
    // Redo and a second undo use the same memento, so the first undo must not use up what it
    // restores from.
    Replay(sounds, memento.get(), false);
    EXPECT_FALSE(Exists(host.Stored("chime.wav")));
    Replay(sounds, memento.get(), true);
    EXPECT_TRUE(Exists(host.Stored("chime.wav")));
}

// Sizes and times must come from the newest file and not from an earlier record of that name:
// 32044 bytes give 2 seconds and 48044 give 3.
TEST_F(SoundCollection, ReimportAndReplaceTakeTheNewFilesSizeAndTime)
{
    Import({MakeWave("chime.wav", 1, 8000, 8044)});
    auto del = SoundCommand(CA_Destroy);
    del->SetValueList(MakeBstrArray({"chime.wav"}));
    sounds.ExecuteSoundCommand(del.get());
    Import({MakeWave("chime.wav", 1, 8000, 32044)});
    EXPECT_EQ(sounds.FindSound("chime.wav")->FileSize(), 32044);
    EXPECT_EQ(sounds.FindSound("chime.wav")->Duration(), 2);

    // Cleared first, so that the changed flag seen after the replace can only come from the
    // replace.
    sounds.SetSoundChanged("chime.wav", VARIANT_FALSE);
    auto replace = SoundCommand(CA_Replace);
    // The first list holds the path of the new file, the second the name of the sound it replaces.
    // The sound keeps its name and takes the new content.
    replace->SetValueList(VARIANT::Bstr(MakeWave("longer.wav", 1, 8000, 48044)));
    replace->SetSecondValueList(VARIANT::Bstr("chime.wav"));
    EXPECT_EQ(sounds.ExecuteSoundCommand(replace.get()), S_OK);
    EXPECT_EQ(sounds.FindSound("chime.wav")->FileSize(), 48044);
    EXPECT_EQ(sounds.FindSound("chime.wav")->Duration(), 3);
    EXPECT_EQ(sounds.FindSound("chime.wav")->IsChanged(), VARIANT_TRUE);
    std::unique_ptr<CQXMemento> memento(replace->TakeMemento());
    Replay(sounds, memento.get(), true);
    EXPECT_EQ(sounds.FindSound("chime.wav")->FileSize(), 32044);

    // The source file exists but the target name does not. The edit action reports this with the
    // replace message, and the count of one shows that the earlier commands prompted nothing.
    auto missing = SoundCommand(CA_Edit);
    missing->SetValueList(VARIANT::Bstr(host.Input("longer.wav")));
    missing->SetSecondValueList(VARIANT::Bstr("gone.wav"));
    EXPECT_EQ(sounds.ExecuteSoundCommand(missing.get()), E_FAIL);
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, "ERROR: Failed to locate target file on a replace action.");
}

TEST_F(SoundCollection, RenameKeepsTheExtensionAndRetargetsStates)
{
    host.AddPage(1, "Main");
    host.AddButton(1, 5, "Btn");
    ResourceTest::FakeState& state = host.AddState(1, 5, 1);
    state.sound = "Chime.WAV";
    Import({MakeWave("Chime.WAV", 1, 8000, 8044)});
    sounds.AddSoundReference("chime.wav", 1, 5, 1, "Main", "Btn");

    // The new name travels as the command's name argument and the old one in the value list. The
    // .mp3 ending is dropped for the sound's own, giving bell.WAV.
    auto rename = std::make_unique<CQ8Command>(CA_SetValue, CT_Sound, VARIANT::I4(0x501), VARIANT::Bstr("bell.mp3"), 1,
                                               0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    rename->SetValueList(VARIANT::Bstr("Chime.WAV"));
    EXPECT_EQ(sounds.ExecuteSoundCommand(rename.get()), S_OK);
    EXPECT_NE(sounds.FindSound("bell.WAV"), nullptr);
    // The map is keyed by the lower-case name, while the record keeps the case it was given.
    EXPECT_EQ(sounds.Sounds().count("bell.wav"), 1u);
    EXPECT_EQ(state.sound, "bell.WAV");
    EXPECT_EQ(host.soundChanges, std::vector<std::string>{"Chime.WAV"});

    std::unique_ptr<CQXMemento> memento(rename->TakeMemento());
    ASSERT_NE(memento, nullptr);
    EXPECT_EQ(Replay(sounds, memento.get(), true), S_OK);
    EXPECT_EQ(state.sound, "Chime.WAV");
    EXPECT_EQ(Replay(sounds, memento.get(), false), S_OK);  // bell.WAV still exists
    EXPECT_EQ(state.sound, "bell.WAV");

    Import({MakeWave("other.wav", 1, 8000, 8044)});
    // BELL takes the ending of other.wav and then collides with bell.WAV once case is ignored. The
    // refused rename leaves the sound under its old name.
    auto clash = std::make_unique<CQ8Command>(CA_SetValue, CT_Sound, VARIANT::I4(0x501), VARIANT::Bstr("BELL"), 1, 0,
                                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    clash->SetValueList(VARIANT::Bstr("other.wav"));
    EXPECT_EQ(sounds.ExecuteSoundCommand(clash.get()), RC_NameInUse);
    EXPECT_NE(sounds.FindSound("other.wav"), nullptr);

    // An action the collection does not handle returns 1, which is not a failure code.
    auto unsupported = SoundCommand(CA_Move);
    EXPECT_EQ(sounds.ExecuteSoundCommand(unsupported.get()), 1);
}

TEST_F(SoundCollection, ReferencesFollowPageAndButtonRenames)
{
    Import({MakeWave("a.wav", 1, 8000, 8044)});
    sounds.AddSoundReference("a.wav", 1, 5, 1, "Main", "Btn");
    sounds.AddSoundReference("a.wav", 1, 6, 1, "Main", "Other");
    // The old page name matches without regard to case and both entries on page 1 follow. The
    // button rename below names button 5 as well, so the entry for button 6 keeps its name.
    sounds.RenameSoundReferences("main", "Home", 1);
    sounds.RenameButtonInSoundReferences("btn", "Renamed", 1, 5);
    // A reference into the record, so the last check sees the effect of the later rename call
    // without fetching the entries again.
    const auto& entries = sounds.FindSound("a.wav")->MapEntries();
    EXPECT_EQ(entries.front()->PageName(), "Home");
    EXPECT_EQ(entries.back()->PageName(), "Home");
    EXPECT_EQ(entries.front()->ButtonName(), "Renamed");
    EXPECT_EQ(entries.back()->ButtonName(), "Other");
    sounds.RenameSoundReferences("Home", "", 1);  // an empty name changes nothing
    EXPECT_EQ(entries.front()->PageName(), "Home");
}

TEST_F(SoundCollection, FileNameLimitShortensNewNames)
{
    // The limit covers the name without its ending: six letters of background plus ~1 make eight
    // characters, and .wav follows.
    host.filenameLimit = 8;
    Import({MakeWave("background.wav", 1, 8000, 8044)});
    EXPECT_NE(sounds.FindSound("backgr~1.wav"), nullptr);
    EXPECT_TRUE(Exists(host.Stored("backgr~1.wav")));
}
