// The preferences store: every preference loaded from a full settings file
// and all groups written back in one batch (one atomic save), against
// QSettings (IniFormat, a temporary file) reading and writing the same
// values with one sync. Both files lie in the same folder (the shared
// memory file system when there is one, so that neither side waits for the
// disk); the ratio of the per-round times is printed with its goal.
#include "BenchRounds.h"
#include "platform/settings/CSettingsStore.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/common/preferences/IPreferenceSystem.h"

#include <QSettings>
#include <QString>
#include <QVariant>
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Id = CPreferences::Id;

// Keeps every folder under the benchmark's own root and the two colours fixed, so the results do
// not depend on the user's folders or desktop theme.
class BenchSystem : public IPreferenceSystem {
public:
    explicit BenchSystem(std::string root) : m_root(std::move(root)) {}
    std::string DocumentsFolder() const override { return m_root + "/documents"; }
    std::string AppDataFolder() const override { return m_root + "/appdata"; }
    std::string TempFolder() const override { return m_root; }
    std::string ProgramFolder() const override { return m_root; }
    std::uint32_t WindowColour() const override { return 0xFFFFFF; }
    std::uint32_t ButtonFaceColour() const override { return 0xF0F0F0; }

private:
    std::string m_root;
};

// Makes a new, uniquely named folder. mkdtemp replaces the X's in place, so the pattern must be a
// writable string and holds the real path afterwards. The caller removes the folder.
std::string MakeRoot()
{
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/rvl-prefbench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::exit(1);
    return pattern;
}

// Both sides use this count. In the ini file an editor takes five values, so 8 editors add 40
// values to the preferences.
constexpr int kEditors = 8;

// Every value set away from its default, and a few external editors.
void FillStore(const std::string& file, const IPreferenceSystem& system)
{
    // The order of declaration matters: the batch comes last, so it is destroyed first, while the
    // store and the preferences it works with still exist.
    CSettingsStore store(file);
    CPreferences p(store, system, nullptr);
    // The ids are taken as a run from 0 up to Count. Numbers become 1000 + i, so id 7 holds 1007,
    // and texts carry the preference's name, which makes each value distinct. FillIni uses the
    // same rule, so a change here belongs there too.
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(Id::Count); ++i) {
        const Id id = static_cast<Id>(i);
        if (CPreferences::Info(id).kind == CPreferences::Kind::Text)
            p.StoreText(id, std::string("value of ") + CPreferences::Info(id).name);
        else
            p.Store(id, 1000 + i);
    }
    // Even numbers go to the image editors and odd ones to the sound editors, four each. The path
    // is the key, and it differs for each editor: number 3 is "/usr/bin/editor3" with type 1, a
    // sound editor.
    CEditorCol images, sounds;
    for (int e = 0; e < kEditors; ++e) {
        CResourceEditor editor;
        editor.m_path = "/usr/bin/editor" + std::to_string(e);
        editor.m_name = "editor" + std::to_string(e);
        editor.m_type = e % 2;
        (e % 2 == 0 ? images : sounds).SetEditor(editor.m_path, editor);
    }
    p.SetImageEditors(images);
    p.SetSoundEditors(sounds);
    CSettingsBatch batch(store);
    p.Persist();
    p.PersistDesignView();
    p.PersistButtonDefaults();
    p.PersistPageDefaults();
    p.PersistPopupPageDefaults();
    p.PersistDirectories();
}

// The same values in an ini file, as the peer keeps them.
void FillIni(const QString& file)
{
    // Keys written between beginGroup and endGroup get the group's name in front. Peer must open
    // the same group, or its reads would find nothing.
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("User Preferences"));
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(Id::Count); ++i) {
        const CPreferences::ValueInfo& info = CPreferences::Info(static_cast<Id>(i));
        if (info.kind == CPreferences::Kind::Text)
            ini.setValue(QString::fromLatin1(info.name), QString::fromLatin1("value of ") + QString::fromLatin1(info.name));
        else
            ini.setValue(QString::fromLatin1(info.name), 1000 + i);
    }
    for (int e = 0; e < kEditors; ++e) {
        // Keys count from 1 but the values from 0, so "Editors/editor1/name" holds "editor0". Peer
        // builds its keys with the same e + 1.
        const QString key = QStringLiteral("Editors/editor%1/").arg(e + 1);
        ini.setValue(key + "name", QStringLiteral("editor%1").arg(e));
        ini.setValue(key + "path", QStringLiteral("/usr/bin/editor%1").arg(e));
        ini.setValue(key + "display", QString());
        ini.setValue(key + "type", QString::number(e % 2));
        ini.setValue(key + "default", QStringLiteral("0"));
    }
    ini.endGroup();
    ini.sync();
}

// One timed round of the preferences store. The clock starts before the store is opened, so
// reading the file counts, and stops once the batch has ended, so the destructors do not. The
// values written are those just loaded, which leaves the next round the same input.
double Ours(const std::string& file, const IPreferenceSystem& system)
{
    const auto start = std::chrono::steady_clock::now();
    CSettingsStore store(file);
    CPreferences p(store, system, nullptr);
    // Opened before the first Persist call, so that all six groups fall into one batch.
    CSettingsBatch batch(store);
    p.Persist();
    p.PersistDesignView();
    p.PersistButtonDefaults();
    p.PersistPageDefaults();
    p.PersistPopupPageDefaults();
    p.PersistDirectories();
    // The batch is ended by hand to have the save inside the timed span and its result at hand. A
    // failed save stops the program instead of giving a time.
    if (batch.End() != S_OK) std::exit(1);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// The counterpart of Ours: reads all values into a list, writes them back and syncs once. The list
// has no keys, so the two write loops must visit the values in exactly the order of the two read
// loops.
double Peer(const QString& file)
{
    const auto start = std::chrono::steady_clock::now();
    QSettings ini(file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("User Preferences"));
    std::vector<QVariant> values;
    // Room for everything that is read, so the list does not grow and move its elements within the
    // timed span.
    values.reserve(static_cast<std::size_t>(Id::Count) + 5 * kEditors);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(Id::Count); ++i)
        values.push_back(ini.value(QString::fromLatin1(CPreferences::Info(static_cast<Id>(i)).name)));
    for (int e = 0; e < kEditors; ++e)
        for (const char* name : {"name", "path", "display", "type", "default"})
            values.push_back(ini.value(QStringLiteral("Editors/editor%1/").arg(e + 1) + QString::fromLatin1(name)));
    // Runs on through both write loops: the preferences take the places from 0 to Count - 1, and
    // the first editor's name follows at Count.
    std::size_t at = 0;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(Id::Count); ++i)
        ini.setValue(QString::fromLatin1(CPreferences::Info(static_cast<Id>(i)).name), values[at++]);
    for (int e = 0; e < kEditors; ++e)
        for (const char* name : {"name", "path", "display", "type", "default"})
            ini.setValue(QStringLiteral("Editors/editor%1/").arg(e + 1) + QString::fromLatin1(name), values[at++]);
    ini.endGroup();
    // QSettings holds changes in memory until it syncs. Without this call the file would be
    // written by the destructor, after the time was taken, and the status below would not cover
    // the write.
    ini.sync();
    if (ini.status() != QSettings::NoError) std::exit(1);
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void BM_PreferencesLoadAndPersist(benchmark::State& state)
{
    const std::string root = MakeRoot();
    const BenchSystem system(root);
    const std::string file = root + "/settings";
    // Filling happens before the loop and removal after it, so neither is part of the time the
    // library measures.
    FillStore(file, system);
    for (auto _ : state) benchmark::DoNotOptimize(Ours(file, system));
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_PreferencesLoadAndPersist)->Unit(benchmark::kMicrosecond);

void BM_QSettingsReadAndWrite(benchmark::State& state)
{
    const std::string root = MakeRoot();
    const QString file = QString::fromStdString(root + "/settings.ini");
    FillIni(file);
    for (auto _ : state) benchmark::DoNotOptimize(Peer(file));
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_QSettingsReadAndWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

// Runs the two registered benchmarks first, each in a folder of its own, then compares both sides
// again in interleaved rounds. The ratio comes from these rounds only, as the benchmarks run one
// after the other and a change in machine load could favour one of them.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();

    // One folder for both files, so the two sides use the same file system.
    const std::string root = MakeRoot();
    const BenchSystem system(root);
    const std::string file = root + "/settings";
    const QString ini = QString::fromStdString(root + "/settings.ini");
    FillStore(file, system);
    FillIni(ini);
    CBenchRounds rounds;
    const std::size_t ours = rounds.AddSide("CPreferences load + one-batch persist", [&] { return Ours(file, system); });
    const std::size_t peer = rounds.AddSide("QSettings read + write + sync", [&] { return Peer(ini); });
    // A round takes microseconds, so many can be run to steady the median at little cost.
    rounds.Run(31);
    std::printf("Preferences, %d values and %d editors, per round:\n", static_cast<int>(Id::Count), kEditors);
    rounds.PrintSide(ours, "us");
    rounds.PrintSide(peer, "us");
    rounds.PrintRatioAtMost(ours, peer, 1.5);
    // The lambdas use the files in this folder, so it goes only after the last round.
    std::filesystem::remove_all(root);
    return 0;
}
