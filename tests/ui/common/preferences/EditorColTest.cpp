// The external editor collection: keys with case, positions in the
// collection's own order, default editors per kind.
#include "ui/common/preferences/CEditorCol.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The name is what follows the last slash. A path without a slash becomes the name whole, since
// npos + 1 is 0.
CResourceEditor Editor(const std::string& path, std::int32_t kind, bool isDefault = false)
{
    CResourceEditor e;
    e.m_path = path;
    e.m_name = path.substr(path.rfind('/') + 1);
    e.m_type = kind;
    e.m_default = isDefault;
    return e;
}

// The bucket of a key by the stored form's rule: hash * 33 + character, 17 buckets.
unsigned Bucket(const std::string& key)
{
    // Characters count as signed and the hash wraps at its own width; either done differently
    // would move keys to other buckets. "/bin/a", "/bin/b" and "/bin/c" fall into buckets 4, 5 and
    // 6.
    unsigned hash = 0;
    for (char c : key) hash = hash * 33u + static_cast<unsigned>(static_cast<signed char>(c));
    return hash % 17u;
}

}  // namespace

TEST(EditorColTest, KeysKeepTheirCaseAndPositionsFollowTheBuckets)
{
    CEditorCol col;
    EXPECT_FALSE(col.Contains("/usr/bin/gimp"));
    // Holds a recognisable value, so that a failed lookup which still wrote to it would be
    // noticed.
    CResourceEditor out = Editor("untouched", 1);
    EXPECT_FALSE(col.Lookup("/usr/bin/gimp", &out));
    EXPECT_FALSE(col.GetDefaultEditor(&out));
    EXPECT_FALSE(col.GetEditorAt(0, &out));
    EXPECT_EQ(out.m_path, "untouched") << "an empty collection leaves the out value";

    const std::vector<std::string> keys = {"/usr/bin/gimp", "/usr/bin/GIMP", "/opt/paint", "/usr/bin/audacity",
                                           "/bin/a", "/bin/b", "/bin/c"};
    for (const std::string& k : keys) col.SetEditor(k, Editor(k, 0));
    EXPECT_EQ(col.GetCount(), keys.size()) << "keys differing in case are two entries";
    // Buckets in order; inside one the entry stored last comes first.
    std::vector<std::string> expected;
    for (unsigned b = 0; b < 17; ++b)
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            if (Bucket(*it) == b) expected.push_back(*it);
    std::vector<std::string> walked;
    // Position 0 marks the end. GetNextEditor moves the position on by itself, so the loop has no
    // step of its own, and either out pointer may be null.
    for (CEditorCol::POSITION p = col.GetStartPosition(); p != 0;) {
        std::string key;
        col.GetNextEditor(p, &key, nullptr);
        walked.push_back(key);
    }
    EXPECT_EQ(walked, expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // An index counts along the same walk, so GetEditorAt(i) gives the i-th editor met there,
        // not the i-th one stored.
        ASSERT_TRUE(col.GetEditorAt(static_cast<std::int32_t>(i), &out));
        EXPECT_EQ(out.m_path, expected[i]);
    }
    EXPECT_FALSE(col.GetEditorAt(static_cast<std::int32_t>(keys.size()), &out));
    EXPECT_FALSE(col.GetEditorAt(-1, &out));
    CEditorCol::POSITION none = 0;
    // Asking for the next editor at the end position throws instead of returning an empty entry.
    EXPECT_THROW(col.GetNextEditor(none, nullptr, nullptr), std::invalid_argument);

    // AddEditor keeps the first definition of a key; SetEditor replaces it.
    col.AddEditor("/opt/paint", Editor("/opt/paint", 1));
    ASSERT_TRUE(col.Lookup("/opt/paint", &out));
    EXPECT_EQ(out.m_type, 0);
    col.SetEditor("/opt/paint", Editor("/opt/paint", 1));
    ASSERT_TRUE(col.Lookup("/opt/paint", &out));
    EXPECT_EQ(out.m_type, 1);
    EXPECT_TRUE(col.RemoveEditor("/usr/bin/GIMP"));
    EXPECT_FALSE(col.RemoveEditor("/usr/bin/GIMP"));
    EXPECT_TRUE(col.Contains("/usr/bin/gimp"));

    CEditorCol empty;
    // Assignment replaces the content and does not merge: nothing of the old entries remains.
    col = empty;
    EXPECT_TRUE(col.IsEmpty());
    EXPECT_EQ(col.GetStartPosition(), 0u);
}

TEST(EditorColTest, DefaultEditorsAreFoundPerKind)
{
    CEditorCol col;
    col.SetEditor("/bin/image", Editor("/bin/image", 0));
    col.SetEditor("/bin/sound", Editor("/bin/sound", 1, true));
    CResourceEditor out;
    // An editor of kind 0 exists, but it is not marked as default, and the first one found is not
    // offered instead.
    EXPECT_FALSE(col.HasDefaultEditor(0, &out));
    ASSERT_TRUE(col.HasDefaultEditor(1, &out));
    EXPECT_EQ(out.m_path, "/bin/sound");
    // Without a kind, a default editor of either kind is found, here the sound editor.
    ASSERT_TRUE(col.GetDefaultEditor(&out));
    EXPECT_EQ(out.m_path, "/bin/sound");
    EXPECT_TRUE(col.IsDefaultEditor("/bin/sound", &out));
    EXPECT_FALSE(col.IsDefaultEditor("/bin/image", &out));
    EXPECT_FALSE(col.GetDefaultFlag("/bin/missing", &out));
    // Copies are independent.
    CEditorCol copy(col);
    copy.RemoveAll();
    // Emptying the copy must leave the two entries of the source.
    EXPECT_EQ(col.GetCount(), 2u);
}
