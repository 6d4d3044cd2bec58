// Fix-ups of a rescaling paste: keys, cloning, look-ups and the temporary
// files they own.
#include "model/command/CCmdFixupCollection.h"
#include "model/command/CQ7DMBase.h"
#include "model/command/Q8Command.h"
#include "support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

// Sets only the class and the id and leaves the fix-up key to the base class, which is thus tested
// along with the look-up.
class CButtonLike : public CQ7DMBase {
public:
    explicit CButtonLike(std::int32_t id) : CQ7DMBase(Q7ObjectClass::Button) { m_id = id; }
};

// Has the same id as the popup page fix-up in the look-up test, so a miss there comes from the
// missing key and not from a different number.
class CPopupLike : public CQ7DMBase {
public:
    CPopupLike() : CQ7DMBase(Q7ObjectClass::PopupPage) { m_id = 600; }
};

// A state answers its holder's key: here the popup page 600.
class CPopupStateLike : public CQ7DMBase {
public:
    // Leaves its own id unset, since the key below names the holder instead.
    CPopupStateLike() : CQ7DMBase(Q7ObjectClass::State) {}
    HRESULT GetFixupObjectKey(std::int32_t* kind, std::int32_t* id) const override
    {
        *kind = kFixupObjectPopupPage;
        *id = 600;
        return S_OK;
    }
};

std::filesystem::path TempFile(const std::string& name)
{
    // Made on the first call and shared by the later ones, so files in one run need different
    // names.
    static const RavlinTestSupport::ScopedTempFolder scratch;
    const std::filesystem::path dir = scratch.Path();
    // Needed on each call, because a test may have removed the whole folder after an earlier one.
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before its path is returned.
    std::ofstream(path) << "scaled";
    return path;
}

TEST(CommandFixup, KeysMatchOnlyTheirOwnClass)
{
    CScaledDynSetupObjectFixup object(kFixupObjectButton, 5, 2.0f, 2.0f, 0.0f);
    CScaledDynSetupBorderStyleFixup border(1.5f, "Bevel Raised -M", "Bevel Raised -L");
    CScaledDynSetupImageFixup image("logo (200x100).png", "", 200, 100, 1, 5, 1, 0x407);
    const CDynSetupObjectFixupKey button5(kFixupObjectButton, 5);
    const CDynSetupObjectFixupKey page5(kFixupObjectPage, 5);
    const CDynSetupImageFixupKey logo("LOGO (200X100).PNG");

    // Three answers are kept apart: E_POINTER for no key, E_INVALIDARG for a key of another class,
    // and S_FALSE for the right class with other values. S_FALSE passes a SUCCEEDED check, so a
    // match has to be compared with S_OK.
    EXPECT_EQ(object.MatchesKey(nullptr), E_POINTER);
    EXPECT_EQ(object.MatchesKey(&logo), E_INVALIDARG);
    EXPECT_EQ(object.MatchesKey(&button5), S_OK);
    // The id 5 is the same and only the object kind differs, so both must agree.
    EXPECT_EQ(object.MatchesKey(&page5), S_FALSE);
    EXPECT_EQ(image.MatchesKey(&logo), S_OK);  // letter case does not count
    EXPECT_EQ(image.MatchesKey(&button5), E_INVALIDARG);

    // The same factor exactly; the style name in any letter case.
    const CDynSetupBorderStyleFixupKey same(1.5f, "bevel raised -m");
    // The next float above 1.5, about 1.5000001. Any tolerance in the comparison would let it
    // match.
    const CDynSetupBorderStyleFixupKey nextFloat(std::nextafter(1.5f, 2.0f), "Bevel Raised -M");
    EXPECT_EQ(border.MatchesKey(&same), S_OK);
    EXPECT_EQ(border.MatchesKey(&nextFloat), S_FALSE);
}

TEST(CommandFixup, CloneMatchingAsksOrCopies)
{
    CCmdFixupCollection fixups;
    EXPECT_EQ(fixups.Add(nullptr), E_INVALIDARG);
    const CDynSetupObjectFixupKey key(kFixupObjectButton, 5);
    // A null target only asks whether there is a match, and nothing is copied.
    EXPECT_EQ(fixups.CloneMatching(&key, nullptr), S_FALSE);  // empty
    EXPECT_EQ(fixups.CloneMatching(nullptr, nullptr), E_INVALIDARG);
    // Two fix-ups with the same key are both kept: adding does not look for duplicates. The border
    // style one has a key of another class, which the look-up below has to pass over without
    // failing.
    fixups.Add(std::make_unique<CScaledDynSetupObjectFixup>(kFixupObjectButton, 5, 2.0f, 1.0f, 1.0f));
    fixups.Add(std::make_unique<CScaledDynSetupObjectFixup>(kFixupObjectButton, 5, 3.0f, 1.0f, 1.0f));
    fixups.Add(std::make_unique<CScaledDynSetupBorderStyleFixup>(2.0f, "a", "b"));

    EXPECT_EQ(fixups.CloneMatching(&key, nullptr), S_OK);
    CCmdFixupCollection target;
    // Put in beforehand to show that the target is replaced and not added to: the count below is
    // 2, not 3.
    target.Add(std::make_unique<CScaledDynSetupBorderStyleFixup>(1.0f, "old", "old"));
    EXPECT_EQ(fixups.CloneMatching(&key, &target), S_OK);
    ASSERT_EQ(target.GetCount(), 2);  // the old content went first
    CQ7CmdFixup* f = nullptr;
    ASSERT_EQ(target.GetAt(1, &f), S_OK);
    EXPECT_TRUE(f->IsClone());
    // The clones keep the order of their sources, so index 1 is the one with factor 3. The cast
    // relies on the object key having picked object fix-ups only.
    EXPECT_FLOAT_EQ(static_cast<CScaledDynSetupObjectFixup*>(f)->XFactor(), 3.0f);
    // With two entries the valid indexes are 0 and 1, so the count itself is already refused.
    EXPECT_EQ(target.GetAt(2, &f), E_INVALIDARG);
    EXPECT_EQ(target.GetAt(-1, &f), E_INVALIDARG);
    EXPECT_EQ(target.GetAt(0, nullptr), E_INVALIDARG);

    // A kind in range with no fix-up gives S_FALSE, yet the target is emptied all the same. A
    // caller can't count on its old content after a miss.
    EXPECT_EQ(fixups.CloneByKind(4, &target), S_FALSE);
    EXPECT_EQ(target.GetCount(), 0);
    // 6 and -1 are outside the range of kinds, which is an error and not a miss.
    EXPECT_EQ(fixups.CloneByKind(6, nullptr), E_INVALIDARG);
    EXPECT_EQ(fixups.CloneByKind(-1, nullptr), E_INVALIDARG);
    EXPECT_EQ(fixups.CloneByKind(kFixupScaledBorderStyle, &target), S_OK);
    EXPECT_EQ(target.GetCount(), 1);
}

TEST(CommandFixup, CloneRefusesAnOccupiedOutPointer)
{
    CScaledDynSetupObjectFixup f(kFixupObjectPage, 1, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ(f.Clone(nullptr), E_INVALIDARG);
    std::unique_ptr<CQ7CmdFixup> owned = std::make_unique<CScaledDynSetupObjectFixup>(kFixupObjectPage, 2, 1.0f,
                                                                                      1.0f, 0.0f);
    // An occupied pointer is refused rather than replaced, so the caller has to reset it before
    // asking again.
    EXPECT_EQ(f.Clone(&owned), E_INVALIDARG);
    owned.reset();
    ASSERT_EQ(f.Clone(&owned), S_OK);
    EXPECT_TRUE(owned->IsClone());
    // The clone's key is equal in value but is an object of its own, so it does not point into the
    // source fix-up.
    EXPECT_EQ(owned->MatchesKey(f.Key()), S_OK);
    EXPECT_NE(owned->Key(), f.Key());
}

TEST(CommandFixup, CloneForObjectFollowsTheObjectsKey)
{
    CCmdFixupCollection fixups;
    fixups.Add(std::make_unique<CScaledDynSetupObjectFixup>(kFixupObjectPopupPage, 600, 2.0f, 2.0f, 0.0f));
    fixups.Add(std::make_unique<CScaledDynSetupObjectFixup>(kFixupObjectButton, 9, 0.5f, 0.5f, 0.5f));
    std::unique_ptr<CQ7CmdFixup> out;

    CPopupLike popup;
    EXPECT_EQ(fixups.CloneForObject(&popup, &out), S_FALSE);  // pages have no key
    EXPECT_EQ(out, nullptr);

    CButtonLike button(9);
    ASSERT_EQ(fixups.CloneForObject(&button, &out), S_OK);
    // The move leaves out null again, ready for the next look-up.
    std::unique_ptr<CQ7CmdFixup> b = std::move(out);
    EXPECT_FLOAT_EQ(static_cast<CScaledDynSetupObjectFixup*>(b.get())->UniformFactor(), 0.5f);

    out = nullptr;
    CPopupStateLike state;
    // The state itself has no fix-up here. It finds the popup page's through the key it answers,
    // hence the object id 600 below.
    ASSERT_EQ(fixups.CloneForObject(&state, &out), S_OK);
    std::unique_ptr<CQ7CmdFixup> s = std::move(out);
    EXPECT_EQ(static_cast<CScaledDynSetupObjectFixup*>(s.get())->ObjectId(), 600);

    out = nullptr;
    CButtonLike other(10);
    // Button 10 has a key but no fix-up, which gives the same S_FALSE as an object without a key.
    EXPECT_EQ(fixups.CloneForObject(&other, &out), S_FALSE);
    EXPECT_EQ(fixups.CloneForObject(nullptr, &out), E_INVALIDARG);
    EXPECT_EQ(fixups.CloneForObject(&button, nullptr), E_INVALIDARG);
}

TEST(CommandFixup, OriginalImageCountsGoUpAndDown)
{
    CCmdFixupCollection fixups;
    EXPECT_EQ(fixups.AdjustOrigImageRefCount("a.png", true), S_FALSE);
    EXPECT_EQ(fixups.AdjustOrigImageRefCount("", true), E_INVALIDARG);
    auto owned = std::make_unique<COrigDynSetupImageFixup>(nullptr, "Logo.PNG", "/tmp/x/Logo.PNG");
    // A plain pointer for looking at the count after the collection has taken ownership. It is
    // valid only while the fix-up stays in there.
    COrigDynSetupImageFixup* orig = owned.get();
    fixups.Add(std::move(owned));
    // The name is matched in any letter case, and the count starts at 0, so one call brings it to
    // 1.
    EXPECT_EQ(fixups.AdjustOrigImageRefCount("logo.png", true), S_OK);
    EXPECT_EQ(orig->RefCount(), 1);
    EXPECT_EQ(fixups.AdjustOrigImageRefCount("LOGO.png", false), S_OK);
    EXPECT_EQ(orig->RefCount(), 0);  // a candidate for removal
    EXPECT_EQ(fixups.AdjustOrigImageRefCount("other.png", true), S_FALSE);

    // Raised to 1 first, so that a clone that started over at 0 would be noticed.
    orig->AdjustRefCount(true);
    std::unique_ptr<CQ7CmdFixup> copy;
    ASSERT_EQ(orig->Clone(&copy), S_OK);
    EXPECT_EQ(static_cast<COrigDynSetupImageFixup*>(copy.get())->RefCount(), 1);
}

TEST(CommandFixup, OnlyTheProducersFixupsDeleteTheScaledFiles)
{
    const auto path = TempFile("scaled (20x10).png");
    {
        // Owns the fix-up that was added directly and is not a clone, so the scaled file lives as
        // long as this command.
        auto paste = std::make_unique<CQ8Command>();
        paste->Fixups().Add(std::make_unique<CScaledDynSetupImageFixup>("scaled (20x10).png", path.string(), 20, 10, 1, 2, 1, 0x407));
        auto copy = std::make_unique<CQ8Command>();
        *copy = *paste;
        // Assigning a command copies its fix-ups as well, so the copy really has one to destroy in
        // the next step.
        ASSERT_EQ(copy->Fixups().GetCount(), 1);
        copy.reset();  // a copy holds clones only
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    // The paste command went away at the end of the block above, and its fix-up took the file with
    // it.
    EXPECT_FALSE(std::filesystem::exists(path));

    // Clear without discarding keeps the file; the folder path of a fix-up
    // is never removed.
    const auto kept = TempFile("kept.png");
    CCmdFixupCollection fixups;
    // Both fix-ups are originals, not clones, so it is the false passed to Clear that keeps the
    // file.
    fixups.Add(std::make_unique<CScaledDynSetupImageFixup>("kept.png", kept.string(), 1, 1, 1, 1, 1, 0x407));
    fixups.Add(std::make_unique<CScaledDynSetupImageFixup>("dir", kept.parent_path().string(), 1, 1, 1, 1, 1, 0x407));
    fixups.Clear(false);
    EXPECT_TRUE(std::filesystem::exists(kept));
    // Added again for the clear with discarding, where the path names a folder and not a scaled
    // file.
    fixups.Add(std::make_unique<CScaledDynSetupImageFixup>("dir", kept.parent_path().string(), 1, 1, 1, 1, 1, 0x407));
    fixups.Clear(true);
    EXPECT_TRUE(std::filesystem::exists(kept.parent_path()));
    // Removes the shared scratch folder with all that is in it, so nothing after this may rely on
    // files made earlier.
    std::filesystem::remove_all(kept.parent_path());
}

}  // namespace
