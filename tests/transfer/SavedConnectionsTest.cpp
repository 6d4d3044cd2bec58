// Saved connections: the stored record (both accepted lengths, damaged
// values), case-insensitive names, renames and deletes in the settings, and
// passwords kept out of the record in the secret store.
#include "model/core/XmlDataDictionary.h"
#include "platform/settings/CSettingsStore.h"
#include "support/ScopedTempFolder.h"
#include "transfer/CMemorySecretStore.h"
#include "transfer/CSavedConnectionRecord.h"
#include "transfer/CTransferManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using RavlinTestSupport::ScopedTempFolder;
namespace Record = SavedConnectionRecord;

// Reads four bytes, lowest first: A0 0F 00 00 gives 4000. The top byte is cast before its shift
// because a byte promotes to int, and 0x80 or more shifted by 24 would not fit a signed int. There
// is no bounds check, so at + 3 must lie inside the record.
std::uint32_t Int(const std::vector<std::uint8_t>& r, std::size_t at)
{
    return r[at] | (r[at + 1] << 8) | (r[at + 2] << 16) | (static_cast<std::uint32_t>(r[at + 3]) << 24);
}

// Looks for the text at any offset, so a probe needs no knowledge of the layout. Bytes are
// compared with char, which may be signed, so keep the probes to plain ASCII. An empty text counts
// as found in any record that has bytes.
bool Contains(const std::vector<std::uint8_t>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// The member order matters: store is built from a path inside folder, so folder must be declared
// before it. Both stores outlive a manager made within a test, which lets a test drop one manager
// and have another read what is stored.
class SavedConnectionsTest : public ::testing::Test {
protected:
    SavedConnectionsTest() : store(folder.File("settings")) {}
    // Each call gives a new manager over the same two stores. It holds plain pointers to them, so
    // it must not outlive the fixture.
    std::unique_ptr<CTransferManager> Manager()
    {
        auto manager = std::make_unique<CTransferManager>(&store, &secrets, nullptr);
        manager->SetClientVersion("v5.1.0.7");
        return manager;
    }
    // Reads the value past the manager, straight from the settings. A missing value and one
    // without bytes both come back empty, so an empty result is how the tests see that a record is
    // gone.
    std::vector<std::uint8_t> Stored(const std::string& name)
    {
        CSettingValue value;
        if (store.QueryValue(SettingsHive::CurrentUser, CTransferManager::kConnectionsKey, name, &value) != S_OK)
            return {};
        return value.data;
    }
    ScopedTempFolder folder;
    CSettingsStore store;
    CMemorySecretStore secrets;
};

TEST_F(SavedConnectionsTest, TheRecordKeepsItsLayoutAndCutsLongTexts)
{
    SConnectionSettings settings;
    // Seven characters more than the host field can hold: it spans bytes 196 to 259, which leaves
    // 63 characters and the closing zero.
    settings.host = std::string(70, 'h');
    settings.port = 4000;
    settings.comPort = 7;
    settings.baudRate = 17;
    settings.parity = 2;
    settings.authentication = 1;
    settings.user = "designer";
    settings.password = "very secret";
    const auto record = Record::Encode(settings);
    ASSERT_EQ(record.size(), 614u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[0])), "ZU5 Transfer Client");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[64])), "ORV Corp.");
    // The text is read up to its first zero, so equality with 63 letters also proves that byte 259
    // is zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[196])), std::string(63, 'h'));
    EXPECT_EQ(Int(record, 260), 4000u);
    // The port number here has two bytes only. Int at 268 would also take in the low half of the
    // baud rate at 270 and give 7 + (17 << 16).
    EXPECT_EQ(record[268] | (record[269] << 8), 7);
    EXPECT_EQ(Int(record, 270), 17u);
    EXPECT_EQ(Int(record, 278), 2u);
    EXPECT_EQ(Int(record, 354), 1u);
    // The user is enciphered; the password is not in the record at all.
    EXPECT_FALSE(Contains(record, "designer"));
    // Shows that the user field is filled. Without this, a record that dropped the user would pass
    // the search above.
    EXPECT_NE(record[358], 0);
    EXPECT_TRUE(std::all_of(record.begin() + 486, record.end(), [](std::uint8_t b) { return b == 0; }));

    SConnectionSettings back;
    // Preset so that the check below proves Decode empties it when the record carries no password.
    std::string password = "left";
    ASSERT_TRUE(Record::Decode(record.data(), record.size(), &back, &password));
    EXPECT_EQ(back.host, std::string(63, 'h'));
    EXPECT_EQ(back.port, 4000);
    EXPECT_EQ(back.comPort, 7);
    EXPECT_EQ(back.user, "designer");
    EXPECT_EQ(back.password, "");
    EXPECT_EQ(password, "");
}

TEST_F(SavedConnectionsTest, DamagedRecordsAreSkippedOrReadAsThePartsTheyHold)
{
    SConnectionSettings settings;
    settings.host = "10.0.0.5";
    settings.authentication = 1;
    settings.user = "designer";
    auto full = Record::Encode(settings);
    struct Row {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool accepted;
        std::string host;
        std::string user;
        std::int32_t authentication;
    };
    // The cut falls just before the authentication value at 354, so the shorter record has neither
    // that nor a user, and its row expects 0 and an empty text.
    std::vector<std::uint8_t> older(full.begin(), full.begin() + 354);
    std::vector<std::uint8_t> badHex = full;
    // Five bytes, so the closing zero is copied too and the field's text ends after ZZ12.
    std::memcpy(&badHex[358], "ZZ12", 5);
    std::vector<std::uint8_t> noZero = full;
    // Fills all 64 bytes of the host field. Decode must stop at 63 characters and not run on into
    // the port at 260.
    std::fill(noZero.begin() + 196, noZero.begin() + 260, 'x');
    const std::vector<Row> rows = {
        {"the full record", full, true, "10.0.0.5", "designer", 1},
        {"the older record", older, true, "10.0.0.5", "", 0},
        {"a size between", std::vector<std::uint8_t>(full.begin(), full.begin() + 400), false, "", "", 0},
        {"an empty value", {}, false, "", "", 0},
        {"a user that is not hex", badHex, true, "10.0.0.5", "", 1},
        {"a host without its zero", noZero, true, std::string(63, 'x'), "designer", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SConnectionSettings out;
        // Cleared so that the expected host can only come from the record, not from a default.
        out.host = "";
        EXPECT_EQ(Record::Decode(row.bytes.data(), row.bytes.size(), &out), row.accepted);
        if (!row.accepted) continue;
        EXPECT_EQ(out.host, row.host);
        EXPECT_EQ(out.user, row.user);
        EXPECT_EQ(out.authentication, row.authentication);
    }
}

TEST_F(SavedConnectionsTest, NamesAreUniqueWithoutRegardToCaseAndIdsStartAtOne)
{
    auto manager = Manager();
    SConnectionSettings settings;
    settings.host = "10.0.0.5";
    EXPECT_EQ(manager->AddConnection("Lobby", settings), 1);
    EXPECT_EQ(manager->AddConnection("LOBBY", settings), 0);
    EXPECT_EQ(manager->AddConnection("", settings), 0);
    // The two refused adds used up no id: the next good one gets 2.
    EXPECT_EQ(manager->AddConnection("Office", settings), 2);
    // Id 2 may not take the name that id 1 holds in another case. A refusal is 0, which is never a
    // valid id.
    EXPECT_EQ(manager->ModifyConnection(2, "lobby", settings), 0);
    EXPECT_EQ(manager->ModifyConnection(9, "Other", settings), 0);
    // The manager's identity replaces the settings' own.
    const SSavedConnection* lobby = manager->GetConnection(1);
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->settings.clientName, "Ravlin5");
    EXPECT_EQ(lobby->settings.clientVersion, "v5.1.0.7");
    EXPECT_EQ(manager->GetConnectionIds(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(manager->FindConnection("office"), 2);
}

TEST_F(SavedConnectionsTest, StoredConnectionsReloadAndRenamesAndDeletesFollowInTheStore)
{
    SConnectionSettings settings;
    settings.host = "10.0.0.5";
    settings.authentication = 1;
    settings.user = "designer";
    settings.password = "secret-1";
    {
        auto manager = Manager();
        // Before Init nothing is written.
        manager->AddConnection("Loaded early", settings);
        EXPECT_TRUE(Stored("Loaded early").empty());
    }
    // An older 354-byte record, written by hand, and a value of another type.
    SConnectionSettings plain;
    plain.host = "192.168.1.9";
    auto older = Record::Encode(plain);
    older.resize(354);
    ASSERT_EQ(store.SetValue(SettingsHive::CurrentUser, CTransferManager::kConnectionsKey, "Old",
                             CSettingValue::Binary(older)),
              S_OK);
    ASSERT_EQ(store.SetValue(SettingsHive::CurrentUser, CTransferManager::kConnectionsKey, "Text",
                             CSettingValue::Text("not a record")),
              S_OK);
    auto manager = Manager();
    // Only "Old" is loaded: the text value is passed over without taking an id, and the early
    // connection was never stored.
    ASSERT_EQ(manager->GetConnectionIds(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(manager->GetConnection(1)->name, "Old");
    EXPECT_EQ(manager->GetConnection(1)->settings.host, "192.168.1.9");
    EXPECT_EQ(manager->GetConnection(1)->settings.authentication, 0);

    // Saving the older record writes the full one.
    manager->SaveConnection(1);
    EXPECT_EQ(Stored("Old").size(), 614u);

    // A changed connection is stored under its new name; its password goes
    // to the secret store only.
    const std::int32_t id = manager->ModifyConnection(1, "Renamed", settings);
    ASSERT_EQ(id, 1);
    EXPECT_TRUE(Stored("Old").empty());
    ASSERT_EQ(Stored("Renamed").size(), 614u);
    EXPECT_FALSE(Contains(Stored("Renamed"), "secret-1"));
    EXPECT_FALSE(Contains(Stored("Renamed"), "designer"));
    EXPECT_EQ(manager->GetConnection(1)->settings.password, "");
    EXPECT_EQ(manager->GetPassword(1), "secret-1");
    // The settings file itself never holds the password.
    store.Reload();
    EXPECT_EQ(Stored("Renamed").size(), 614u);

    EXPECT_TRUE(manager->DeleteConnection(1));
    EXPECT_TRUE(Stored("Renamed").empty());
    std::string kept;
    // Deleting must clear the secret as well, or a later connection of the same name would find
    // the old password.
    EXPECT_FALSE(secrets.Lookup("Renamed", &kept));
    EXPECT_FALSE(manager->DeleteConnection(1));
}

TEST_F(SavedConnectionsTest, APasswordAnOlderVersionStoredMovesToTheSecretStore)
{
    SConnectionSettings settings;
    settings.host = "10.0.0.5";
    settings.authentication = 1;
    settings.user = "designer";
    auto record = Record::Encode(settings);
    VARIANT cipher = VARIANT::Bstr("old-secret");
    ASSERT_EQ(EncryptXmlValue(&cipher), S_OK);
    // Puts the enciphered password where the field starts, at 486, with its closing zero. The
    // field runs to the record's end at 614, so text and zero must fit in 128 bytes.
    std::memcpy(&record[486], cipher.bstrVal().c_str(), cipher.bstrVal().size() + 1);
    ASSERT_EQ(store.SetValue(SettingsHive::CurrentUser, CTransferManager::kConnectionsKey, "Lobby",
                             CSettingValue::Binary(record)),
              S_OK);
    auto manager = Manager();
    ASSERT_EQ(manager->FindConnection("Lobby"), 1);
    EXPECT_EQ(manager->GetPassword(1), "old-secret");
    EXPECT_EQ(manager->GetConnection(1)->settings.password, "");
    // Saving writes the record anew, and the password field must come out as zeros.
    manager->SaveConnection(1);
    const auto stored = Stored("Lobby");
    EXPECT_TRUE(std::all_of(stored.begin() + 486, stored.end(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace

#include "fuzz/SavedConnectionFuzz.cpp"

#include <random>

TEST(SavedConnectionFuzz, DamagedRecordsAreRefusedOrRoundTrip)
{
    SConnectionSettings settings;
    settings.host = "lobby.example";
    settings.authentication = 1;
    settings.user = "designer";
    const auto seed = SavedConnectionRecord::Encode(settings);
    // The fuzz target's seeds are read and round trip as they are.
    for (const auto& [name, bytes] : SavedConnectionFuzz::Seeds()) {
        SCOPED_TRACE(name);
        ASSERT_EQ(SavedConnectionFuzz::FuzzOne(bytes.data(), bytes.size()), 0);
    }
    // A fixed seed gives the same mutants on each run, so a reported index can be reproduced by
    // replaying the loop from the start.
    std::mt19937 random(20261228);
    for (int i = 0; i < 3000; ++i) {
        auto bytes = seed;
        if (i % 3 == 1) bytes.resize(354);
        // Sizes from 0 to 699 cover empty, cut and overlong records; growth past 614 adds zeros.
        // Where both conditions hold, as at i = 13, this size replaces the 354.
        if (i % 7 == 6) bytes.resize(random() % 700);
        // Overwrites 1 to 12 bytes, perhaps the same one twice. The check for empty prevents a
        // remainder by zero in the index.
        for (int n = 1 + static_cast<int>(random() % 12); n > 0 && !bytes.empty(); --n)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        ASSERT_EQ(SavedConnectionFuzz::FuzzOne(bytes.data(), bytes.size()), 0) << "mutant " << i;
    }
}
