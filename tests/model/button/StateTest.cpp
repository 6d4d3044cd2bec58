/*
 * GoogleTest cases pin down how a CQ7State takes, refuses, stores and reports its properties.
 * Plain tests use a bare state and go through SetProperty and GetProperty by id or through the
 * named accessors. The fixture tests take numbered states of one button and share a `panel` object
 * that supplies images, sounds, border styles and panel types and counts feature uses and
 * references. Changes there are made either by a direct setter or by a command passed to the
 * button, which also yields a result code and a memento for undo and redo. The usual pattern is to
 * change a state, read it back in mode 0, and then ask the panel whether its counts followed.
 */
#include "ButtonTestSupport.h"

#include "model/panel/CQ7Page.h"
#include "model/resources/CQ7BorderStyle.h"
#include "model/resources/CQ7PPF.h"

namespace {

TEST(StateObject, NewStateDefaults)
{
    // The last argument of a getter selects the view: 0 reads the current value and 2 the value as
    // written out. The same `v` is reused for all reads, so each getter must replace what the
    // previous one left there.
    CQ7State s;
    VARIANT v;
    const std::vector<std::pair<std::int32_t, VARIANT>> current = {
        {0x405, VARIANT::Bstr("0102030405")}, {0x41d, VARIANT::I2(5)},  {0x41b, VARIANT::I2(12)},
        {0x423, VARIANT::I2(12)},             {0x40d, VARIANT::I2(15)}, {0x40e, VARIANT::I2(50)},
        {0x40f, VARIANT::I2(50)},             {0x413, VARIANT::I2(255)}, {0x411, VARIANT::Bstr("#000000FF")},
        {0x406, VARIANT::Bstr("")},           {0x427, VARIANT::I2(0)},
    };
    for (const auto& c : current) {
        EXPECT_EQ(s.GetProperty(c.first, &v, 0), S_OK);
        EXPECT_EQ(v, c.second) << c.first << " " << VariantText(v);
    }
    // With no colours, mode 0 still returns a string array, only with zero elements, while mode 1
    // returns an empty text. A caller must therefore look at the type before it touches parray().
    s.GetGradientColors(&v, 0);
    ASSERT_EQ(v.vt(), VT_ARRAY | VT_BSTR);
    EXPECT_EQ(v.parray()->ElementCount(), 0u);
    s.GetGradientColors(&v, 1);
    EXPECT_EQ(v, VARIANT::Bstr(""));
    EXPECT_EQ(s.BitmapEntryCount(), 0);
    // Written (mode 2): the always-written texts and the font sizes only.
    s.GetDrawOrder(&v, 2);
    // `v` held an empty text before this call, so an empty VARIANT here shows that the getter
    // resets its output when a default draw order is not to be written.
    EXPECT_TRUE(v.IsEmpty());
    s.GetBorder(&v, 2);
    EXPECT_EQ(v, VARIANT::Bstr(""));
    s.GetFontSize(&v, 2);
    EXPECT_EQ(v, VARIANT::I2(12));
    s.GetJustifyText(&v, 2);
    EXPECT_TRUE(v.IsEmpty());
    EXPECT_EQ(s.GetText(nullptr, 0), S_FALSE);
}

// A copy takes the source's values but keeps the command it is executing
// itself, so that its later changes are recorded there and not in a command
// of the source that may be gone.
TEST(StateObject, CopyKeepsTheTargetsCurrentCommand)
{
    // The two commands differ in value and state number and outlive both states, so the pointer
    // comparison below shows exactly which one the target kept. The state is given a raw pointer,
    // and ownership stays with the unique_ptr.
    auto mine = std::make_unique<CQ8Command>(CA_SetValue, CT_State, VARIANT::I4(0x41d), VARIANT::I2(1), 0, 0, 0,
                                             1, 0, 0, 0, 0, 0, 0, 0, 0);
    auto theirs = std::make_unique<CQ8Command>(CA_SetValue, CT_State, VARIANT::I4(0x41d), VARIANT::I2(2), 0, 0,
                                               0, 2, 0, 0, 0, 0, 0, 0, 0, 0);
    CQ7State source;
    // The value 3 differs from the default 5 and from the values 1 and 2 carried by the commands,
    // so reading 3 from the target can only come from the assignment.
    ASSERT_EQ(source.SetJustifyText(VARIANT::I2(3)), S_OK);
    source.SetCommand(theirs.get());
    CQ7State target;
    target.SetCommand(mine.get());
    target = source;
    EXPECT_EQ(target.GetCommand(), mine.get());
    VARIANT v;
    target.GetJustifyText(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(3));
    // The rule also holds for a target without a command: it stays at null although the source has
    // one set.
    CQ7State fresh;
    fresh = source;
    EXPECT_EQ(fresh.GetCommand(), nullptr);
}

TEST(StateObject, OwnerBinding)
{
    CQ7Page page;
    CQ7Button button;
    CQ7State s;
    s.SetOwnerPage(&page);
    EXPECT_TRUE(s.IsPageState());
    s.SetOwnerButton(&button);
    // `p` starts as a non-null pointer so that the null found afterwards proves two things:
    // binding a button dropped the page, and GetPage writes its output even when there is no page.
    CQ7Page* p = &page;
    s.GetPage(&p);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(s.Button(), &button);
    EXPECT_FALSE(s.IsPageState());
    EXPECT_FALSE(s.IsPopupPageState());
    EXPECT_EQ(s.GetButton(nullptr), S_FALSE);
}

// One setter case: the property id, the value offered, the expected return code and the value read
// back in mode 0. For a refused value, `stored` is the property's default, because each row starts
// from a fresh state.
struct StateSetterRow {
    std::int32_t id;
    VARIANT value;
    HRESULT result;
    VARIANT stored;
};

TEST(StateSetters, RangesAndTypes)
{
    const std::string long260(260, 'c');
    // Rows mostly sit on both sides of a limit: 0x409 takes 10 and refuses 11, and 0x41c takes
    // 4095 characters and refuses 4096. Accepted types differ by property: 0x409 refuses an I4,
    // while 0x41b takes I4 72 and stores it as I2 72. Values may also be converted: 0x427 turns
    // true into -1, the numeric form of VARIANT_TRUE, and 0x41a stores the file name in lower
    // case. S_OK alone does not prove a change, as the two ignored 0x405 rows show.
    const std::vector<StateSetterRow> rows = {
        {0x409, VARIANT::I2(10), S_OK, VARIANT::I2(10)},
        {0x409, VARIANT::I2(11), S_FALSE, VARIANT::I2(0)},
        {0x409, VARIANT::I4(1), S_FALSE, VARIANT::I2(0)},
        {0x40d, VARIANT::I2(-1), S_FALSE, VARIANT::I2(15)},
        {0x40e, VARIANT::I2(100), S_OK, VARIANT::I2(100)},
        {0x40e, VARIANT::I2(101), S_FALSE, VARIANT::I2(50)},
        {0x410, VARIANT::Bstr(long260), S_FALSE, VARIANT::Bstr("")},
        {0x410, VARIANT::Bstr("#12345678"), S_OK, VARIANT::Bstr("#12345678")},
        {0x413, VARIANT::I2(256), S_FALSE, VARIANT::I2(255)},
        {0x415, VARIANT::I2(140), S_OK, VARIANT::I2(140)},
        {0x415, VARIANT::I2(141), S_FALSE, VARIANT::I2(0)},
        {0x41b, VARIANT::I4(72), S_OK, VARIANT::I2(72)},
        {0x41b, VARIANT::Bstr("9"), S_FALSE, VARIANT::I2(12)},
        {0x41d, VARIANT::I2(9), S_OK, VARIANT::I2(9)},
        {0x41d, VARIANT::I2(10), S_FALSE, VARIANT::I2(5)},
        {0x41e, VARIANT::I2(-300), S_OK, VARIANT::I2(-300)},
        {0x426, VARIANT::I2(6), S_FALSE, VARIANT::I2(0)},
        {0x427, VARIANT::Bool(true), S_OK, VARIANT::I2(-1)},
        {0x421, VARIANT::I2(1), S_FALSE, VARIANT::Bool(false)},
        {0x428, VARIANT::I2(0), S_OK, VARIANT::I2(0)},
        {0x428, VARIANT::I2(101), S_FALSE, VARIANT::I2(0)},
        {0x429, VARIANT::I2(4), S_FALSE, VARIANT::I2(0)},
        {0x41a, VARIANT::Bstr("Arial.TTF"), S_OK, VARIANT::Bstr("arial.ttf")},
        {0x41c, VARIANT::Bstr(std::string(4095, 't')), S_OK, VARIANT::Bstr(std::string(4095, 't'))},
        {0x41c, VARIANT::Bstr(std::string(4096, 't')), S_FALSE, VARIANT::Bstr("")},
        {0x405, VARIANT::Bstr("0102030406"), S_OK, VARIANT::Bstr("0102030405")},  // ignored
        {0x405, VARIANT::Bstr("01020304"), S_OK, VARIANT::Bstr("0102030405")},    // ignored
        {0x405, VARIANT::I4(1), S_FALSE, VARIANT::Bstr("0102030405")},
        {0x424, VARIANT::I4(5), S_FALSE, VARIANT::I4(0)},  // the reader's only
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.id) + " " + VariantText(r.value).substr(0, 20));
        // A new state for each row keeps an accepted value from one row from hiding a refused one
        // in the next.
        CQ7State s;
        EXPECT_EQ(s.SetProperty(r.id, r.value), r.result);
        VARIANT v;
        s.GetProperty(r.id, &v, 0);
        EXPECT_EQ(v, r.stored) << VariantText(v).substr(0, 20);
    }
    CQ7State s;
    // SetProperty refuses 0x424 in the table above, yet the named setter accepts the same kind of
    // value, so this property can be set only by calling SetCopyID directly.
    EXPECT_EQ(s.SetCopyID(VARIANT::I4(5)), S_OK);
    VARIANT v;
    s.GetCopyID(&v, 2);
    EXPECT_EQ(v, VARIANT::I4(5));
}

TEST(StateSetters, GradientColours)
{
    CQ7State s;
    // Single texts are appended until the list holds ten colours. The eleventh is refused, but an
    // empty text is still accepted on a full list.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(s.SetGradientColors(VARIANT::Bstr("#FFFFFFFF")), S_OK);
    EXPECT_EQ(s.SetGradientColors(VARIANT::Bstr("#00000000")), S_FALSE);
    EXPECT_EQ(s.SetGradientColors(VARIANT::Bstr("")), S_OK);
    auto array = SafeArrayCreateVector(VT_BSTR, 0, 12);
    // Twelve elements with an empty one at index 1 leave eleven usable colours, "#00", "#02" and
    // so on up to "#011". The call succeeds and keeps ten of them, so too many colours in an array
    // are cut off, whereas a single extra text is refused.
    for (std::int32_t i = 0; i < 12; ++i) array->PutElement(&i, VARIANT::Bstr(i == 1 ? "" : "#0" + std::to_string(i)));
    ASSERT_EQ(s.SetGradientColors(VARIANT::Array(std::move(*array))), S_OK);
    VARIANT v;
    s.GetGradientColors(&v, 0);
    ASSERT_EQ(v.parray()->ElementCount(), 10u);
    // Finding "#00" first also shows that none of the ten earlier "#FFFFFFFF" entries remain in
    // front of the new ones.
    EXPECT_EQ(v.parray()->At(0), VARIANT::Bstr("#00"));
    EXPECT_EQ(v.parray()->At(1), VARIANT::Bstr("#02"));  // the empty text is skipped
    EXPECT_EQ(s.SetGradientColors(VARIANT::I4(1)), S_FALSE);
}

// Adds nothing to ButtonFixture; it gives these tests a suite name of their own.
class StateFixture : public ButtonFixture {};

TEST_F(StateFixture, ColourNormalisation)
{
    CQ7State* s = State(*button, 1);
    // A border colour is always made opaque here: "#11223344" loses its alpha 44 and becomes
    // "#112233FF", and "#112233" gets FF appended. The fill of a button state keeps its alpha.
    ASSERT_EQ(s->SetColorBorder(VARIANT::Bstr("#11223344")), S_OK);
    ASSERT_EQ(s->SetColorFill(VARIANT::Bstr("#11223344")), S_OK);
    VARIANT v;
    s->GetColorBorder(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("#112233FF"));
    s->GetColorFill(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("#11223344"));
    ASSERT_EQ(s->SetColorBorder(VARIANT::Bstr("#112233")), S_OK);
    s->GetColorBorder(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("#112233FF"));

    CQ7Page page;
    CQ7State own(&panel);
    // Binding to a page changes the rules for the same setters. The fill colour is now forced to
    // alpha FF, and border colour, border name and overall opacity are refused, so the owner has
    // to be set before these calls.
    own.SetOwnerPage(&page);
    ASSERT_EQ(own.SetColorFill(VARIANT::Bstr("#11223344")), S_OK);
    own.GetColorFill(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("#112233FF"));
    EXPECT_EQ(own.SetColorBorder(VARIANT::Bstr("#11223344")), S_FALSE);
    EXPECT_EQ(own.SetBorder(VARIANT::Bstr("x")), S_FALSE);
    EXPECT_EQ(own.SetOverallOpacity(VARIANT::I2(3)), S_FALSE);
}

TEST_F(StateFixture, FeatureUsesOfDrawOrderAndTintmask)
{
    panel.images = {"tint.png"};
    CQ7State* s = State(*button, 1);
    // The panel counts states whose draw order differs from the default, not the number of
    // changes. Going from one changed order to another must leave the count at 1, and returning to
    // "0102030405" must take it back to 0.
    ASSERT_EQ(s->SetDrawOrder(VARIANT::Bstr("0201030405")), S_OK);
    EXPECT_EQ(panel.Feature(kFeatureStateDrawOrder), 1);
    ASSERT_EQ(s->SetDrawOrder(VARIANT::Bstr("0203010405")), S_OK);
    EXPECT_EQ(panel.Feature(kFeatureStateDrawOrder), 1);  // still one use
    ASSERT_EQ(s->SetDrawOrder(VARIANT::Bstr("0102030405")), S_OK);
    EXPECT_EQ(panel.Feature(kFeatureStateDrawOrder), 0);

    // A name missing from panel.images is refused here, but "other.png" is accepted further down,
    // where the last argument is VARIANT_TRUE.
    EXPECT_EQ(s->SetMaskImage(VARIANT::Bstr("nope.png"), VARIANT_FALSE, VARIANT_FALSE), S_FALSE);
    ASSERT_EQ(s->SetMaskImage(VARIANT::Bstr("tint.png"), VARIANT_FALSE, VARIANT_FALSE), S_OK);
    EXPECT_EQ(panel.Feature(kFeatureStateTintmask), 1);
    // A border suspends the tintmask use without removing the mask image: the count drops to 0,
    // then returns to 1 when the border is cleared, with no new call to SetMaskImage.
    ASSERT_EQ(s->SetBorder(VARIANT::Bstr("Single Line")), S_OK);
    EXPECT_EQ(panel.Feature(kFeatureStateTintmask), 0);
    ASSERT_EQ(s->SetBorder(VARIANT::Bstr("")), S_OK);
    EXPECT_EQ(panel.Feature(kFeatureStateTintmask), 1);
    ASSERT_EQ(s->SetMaskImage(VARIANT::Bstr("other.png"), VARIANT_FALSE, VARIANT_TRUE), S_OK);
    EXPECT_EQ(panel.Feature(kFeatureStateTintmask), 1);
    ASSERT_EQ(s->SetMaskImage(VARIANT::Bstr(""), VARIANT_FALSE, VARIANT_FALSE), S_OK);
    EXPECT_EQ(panel.Feature(kFeatureStateTintmask), 0);

    // A state above the button's state count counts nothing.
    auto* extra = new CQ7State(&panel);
    extra->SetOwnerButton(button);
    // The draw-order count is back at 0 at this point, so a use wrongly added by state 5 would
    // show. The state is placed first and the count lowered to 2 afterwards, which leaves it above
    // the limit but still usable through `extra`.
    ASSERT_EQ(button->SetStateAt(5, extra, 1), S_OK);
    ASSERT_EQ(button->SetStateCountValue(VARIANT::I2(2)), S_OK);
    ASSERT_EQ(extra->SetDrawOrder(VARIANT::Bstr("0201030405")), S_OK);
    EXPECT_EQ(panel.Feature(kFeatureStateDrawOrder), 0);
}

TEST_F(StateFixture, BorderNamesComeFromTheButtonsStyle)
{
    // While the button's style is known, a state's border must be one of that style's names.
    // "Double" is not among them, while "bevel on" matches "Bevel On" because case is ignored.
    CQ7BorderStyle style;
    style.SetName(VARIANT::Bstr("Bevel"));
    style.SetOffStyle(VARIANT::Bstr("Bevel Off"));
    style.SetOnStyle(VARIANT::Bstr("Bevel On"));
    panel.borderStyles.push_back(style);
    ASSERT_EQ(button->SetBorderStyle(VARIANT::Bstr("Bevel")), S_OK);
    CQ7State* s = State(*button, 1);
    EXPECT_EQ(s->SetBorder(VARIANT::Bstr("Double")), S_FALSE);
    EXPECT_EQ(s->SetBorder(VARIANT::Bstr("bevel on")), S_OK);
    ASSERT_EQ(button->SetBorderStyle(VARIANT::Bstr("Unknown")), S_OK);
    EXPECT_EQ(s->SetBorder(VARIANT::Bstr("Double")), S_OK);  // a listing that fails accepts the name
}

TEST_F(StateFixture, WordWrapAndMarqueeExcludeEachOther)
{
    CQ7State* s = State(*button, 1);
    ASSERT_EQ(s->SetWordWrap(VARIANT::Bool(true)), S_OK);
    // The first value is set directly, the later ones by commands run through the button. Each
    // command succeeds and switches the other property off: marquee direction 2 clears word wrap,
    // then word wrap puts the direction back to 0.
    auto marquee = StateCommand(CA_SetValue, 0x426, VARIANT::I2(2), 1);
    ASSERT_EQ(button->ExecuteCommand(marquee.get()), S_OK);
    VARIANT v;
    s->GetWordWrap(&v, 0);
    EXPECT_EQ(v, VARIANT::Bool(false));
    auto wrap = StateCommand(CA_SetValue, 0x421, VARIANT::Bool(true), 1);
    ASSERT_EQ(button->ExecuteCommand(wrap.get()), S_OK);
    s->GetMarqueeDirection(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(0));
}

TEST_F(StateFixture, VideoFillAndSetupImagesFollowThePanelType)
{
    CQ7PPF record;
    record.SetProperty(0x1609, VARIANT::Bstr("TestPanel"));
    record.SetProperty(0x1611, VARIANT::I2(2));
    record.SetProperty(0x1613, VARIANT::I2(1));
    panel.panelTypes.push_back(record);
    CQ7State* s = State(*button, 1);
    VARIANT v;
    // With 0x1611 at 2 and 0x1613 at 1 in the panel type, a request for 7 succeeds but reads back
    // as 3. Values the panel type does not offer are adjusted with S_OK, whereas a negative one is
    // refused, so callers must read the value back.
    ASSERT_EQ(s->SetVideoGraphicsFill(VARIANT::I2(7)), S_OK);
    s->GetVideoGraphicsFill(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(3));
    ASSERT_EQ(s->SetVideoGraphicsFill(VARIANT::I2(100)), S_OK);  // no streaming: 0
    s->GetVideoGraphicsFill(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(0));
    ASSERT_EQ(s->SetVideoGraphicsFill(VARIANT::I2(101)), S_OK);
    s->GetVideoGraphicsFill(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(101));
    EXPECT_EQ(s->SetVideoGraphicsFill(VARIANT::I2(-1)), S_FALSE);

    // A fill other than streaming video clears the streaming source, also on
    // a page's own state (through the page's generated command).
    ASSERT_EQ(s->SetVideoGraphicsFill(VARIANT::I2(100)), S_OK);
    // The streaming source is accepted even though the fill of 100 was just reduced to 0. It stays
    // until the next fill, 1, which empties it.
    ASSERT_EQ(s->SetStreamingSource(VARIANT::Bstr("rtsp-main"), VARIANT_FALSE, VARIANT_FALSE), S_OK);
    ASSERT_EQ(s->SetVideoGraphicsFill(VARIANT::I2(1)), S_OK);
    s->GetStreamingSource(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr(""));
    CQ7Page ownerPage;
    CQ7State own(&panel);
    own.SetOwnerPage(&ownerPage);
    ASSERT_EQ(own.SetStreamingSource(VARIANT::Bstr("rtsp-main"), VARIANT_FALSE, VARIANT_FALSE), S_OK);
    ASSERT_EQ(own.SetVideoGraphicsFill(VARIANT::I2(2)), S_OK);
    own.GetVideoGraphicsFill(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(2));
    own.GetStreamingSource(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr(""));

    ASSERT_EQ(s->SetScaleSetupImages(VARIANT::I2(50)), S_OK);  // not a setup-pages project
    s->GetScaleSetupImages(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(0));
    panel.setupPagesProject = true;
    // This changes the element inside panelTypes, because push_back stored a copy and a change to
    // `record` would not reach the panel. The scale of 50 was accepted but read back as 0 before;
    // it is kept once both the project flag and 0x1629 are set.
    panel.panelTypes[0].SetProperty(0x1629, VARIANT::Bool(true));
    ASSERT_EQ(s->SetScaleSetupImages(VARIANT::I2(50)), S_OK);
    s->GetScaleSetupImages(&v, 0);
    EXPECT_EQ(v, VARIANT::I2(50));
}

TEST_F(StateFixture, SoundsAndPasteControls)
{
    panel.sounds = {"a.wav"};
    panel.images = {"b.png"};
    CQ7State* s = State(*button, 1);
    EXPECT_EQ(s->SetSound(VARIANT::Bstr("x.wav"), VARIANT_FALSE, VARIANT_FALSE), S_FALSE);
    // An unknown sound is refused, but with noSound set even a known one is dropped with S_OK and
    // the name stays empty.
    panel.noSound = VARIANT_TRUE;
    EXPECT_EQ(s->SetSound(VARIANT::Bstr("a.wav"), VARIANT_FALSE, VARIANT_FALSE), S_OK);
    std::string name;
    s->GetSoundName(&name);
    EXPECT_EQ(name, "");
    panel.pasting = VARIANT_TRUE;
    // While pasting with image references not retained, the setter reports success yet stores no
    // name, although "b.png" is known to the panel.
    panel.pasteControls[PasteControl::RetainImageReferences] = VARIANT_FALSE;
    ASSERT_EQ(s->SetMaskImage(VARIANT::Bstr("b.png"), VARIANT_FALSE, VARIANT_FALSE), S_OK);
    s->GetMaskImageName(&name);
    EXPECT_EQ(name, "");
}

// Copying a state with three bitmap entries onto one with one entry leaves
// three separate entries, and the references move with them.
TEST_F(StateFixture, CopyReplacesBitmapEntries)
{
    panel.images = {"a.png", "b.png", "c.png", "z.png"};
    CQ7State* source = State(*button, 1);
    CQ7State* target = State(*button, 2);
    for (const char* n : {"a.png", "b.png", "c.png"}) {
        // The new command is turned into a bitmap entry command before it runs; the type decides
        // that an entry is created in the state instead of a state property being set.
        auto c = StateCommand(CA_Create, 0x501, VARIANT::Bstr(n), 1);
        c->SetType(CT_BitmapEntry);
        ASSERT_EQ(button->ExecuteCommand(c.get()), S_OK);
    }
    auto z = StateCommand(CA_Create, 0x501, VARIANT::Bstr("z.png"), 2);
    z->SetType(CT_BitmapEntry);
    ASSERT_EQ(button->ExecuteCommand(z.get()), S_OK);
    EXPECT_EQ(panel.ImageRefs("z.png", kImageRefBitmapEntry, 4, 7, 2), 1);
    // Assignment also copies the state number, so the target's own number has to be saved here and
    // restored afterwards. Until then the target counts as state 1, which is why "a.png" ends up
    // with two references under number 1; SetNumber does not move them.
    const std::int32_t number = target->GetNumber();
    *target = *source;
    target->SetNumber(number);
    EXPECT_EQ(target->BitmapEntryCount(), 3);
    EXPECT_EQ(panel.ImageRefs("z.png", kImageRefBitmapEntry, 4, 7, 2), 0);
    EXPECT_EQ(panel.ImageRefs("a.png", kImageRefBitmapEntry, 4, 7, 1), 2);  // the copy still carried number 1
    // Changing the target's first entry to 10 while the source still reads 5 shows that the
    // entries were duplicated and not shared.
    ASSERT_EQ(target->SetBitmapEntryJustification(1, VARIANT::I2(10)), S_OK);
    VARIANT v;
    source->GetBitmapEntryJustification(1, &v, 0);
    EXPECT_EQ(v, VARIANT::I2(5));
}

TEST_F(StateFixture, PageDeletionLeavesReferencesToThePage)
{
    panel.images = {"m.png"};
    CQ7State* s = State(*button, 1);
    ASSERT_EQ(s->SetMaskImage(VARIANT::Bstr("m.png"), VARIANT_FALSE, VARIANT_FALSE), S_OK);
    s->UpdateMaskImageReference("");
    // The flag must be set before `owned` is emptied, since it is what keeps the reference at 1
    // during destruction. After the clear only the panel is examined; the state pointer is no
    // longer used.
    panel.pageDeletion = VARIANT_TRUE;
    owned.clear();
    EXPECT_EQ(panel.ImageRefs("m.png", kImageRefMaskImage, 4, 7, 1), 1);
}

TEST_F(StateFixture, LocationText)
{
    ASSERT_EQ(button->SetLeft(VARIANT::I2(100)), S_OK);
    ASSERT_EQ(button->SetTop(VARIANT::I2(51)), S_OK);
    std::string text;
    CQ7State* s = State(*button, 2);
    ASSERT_EQ(s->GetLocationText(&text, 1.0, 1.0), S_OK);
    EXPECT_EQ(text, "4,7,2,Main,100,51,2");  // a factor of exactly 1 keeps the coordinate
    // The first factor applies to left and the second to top. A factor of 2.0 does not enlarge:
    // left stays 100. Top is 51 * 0.5 = 25.5, which goes down to 25, while 100 * 0.257 = 25.7
    // below goes up to 26.
    ASSERT_EQ(s->GetLocationText(&text, 2.0, 0.5), S_OK);
    EXPECT_EQ(text, "4,7,2,Main,100,25,2");  // 25.5 is not above one half
    ASSERT_EQ(s->GetLocationText(&text, 0.257, 0.5), S_OK);
    EXPECT_EQ(text, "4,7,2,Main,26,25,2");
    // A state without a button still succeeds and fills every field with 0 or an empty name, so
    // the text keeps its seven fields.
    CQ7State loose;
    ASSERT_EQ(loose.GetLocationText(&text, 1.0, 1.0), S_OK);
    EXPECT_EQ(text, "0,0,0,,0,0,0");
    EXPECT_EQ(s->GetLocationText(nullptr, 1.0, 1.0), E_INVALIDARG);
}

// The mask-image settings of one state inside a composite command are
// repeated for the state's new number; other settings stay alone.
TEST_F(StateFixture, RetargetsMaskImageCommandsToTheNewNumber)
{
    CQ7State* s = State(*button, 2);
    // Builds a sub-command for page 4 and button 7, leaving action, type, property id, value and
    // state number to the caller. Of the four added below only the first matches in all respects;
    // each of the others differs in one that excludes it.
    auto sub = [&](std::int32_t action, std::int32_t type, const VARIANT& id, const char* value,
                   std::int32_t number) {
        return std::make_unique<CQ8Command>(action, type, id, VARIANT::Bstr(value), panel.panelId, 4, 7, number, 0,
                                            0, 0, 0, 0, 0, 0, 0);
    };
    CQ8Command composite(CA_SetValue, CT_State, VARIANT(), VARIANT(), panel.panelId, 4, 7, 2, 0, 0, 0, 0, 0, 0,
                         0, 0);
    composite.AddSubCommand(sub(CA_SetValue, CT_State, VARIANT::I4(0x407), "m.png", 2));
    composite.AddSubCommand(sub(CA_SetValue, CT_State, VARIANT::I4(0x407), "other.png", 1));  // another state
    composite.AddSubCommand(sub(CA_SetValue, CT_State, VARIANT::I4(0x425), "s.wav", 2));      // another property
    composite.AddSubCommand(sub(CA_Create, CT_State, VARIANT::I4(0x407), "c.png", 2));        // another action
    ASSERT_EQ(s->RetargetMaskImageCommands(5, &composite), S_OK);
    std::vector<CQ8Command*> subs;
    // The iterator must be reset before each walk. The pointers collected belong to the composite
    // and are valid only while it lives. The repeated command is appended, so it is the last of
    // the five.
    composite.ResetSubCommandIterator();
    for (CQ8Command* c = composite.NextSubCommand(); c; c = composite.NextSubCommand()) subs.push_back(c);
    ASSERT_EQ(subs.size(), 5u);
    CQ8Command* made = subs.back();
    EXPECT_EQ(made->Type(), CT_State);
    EXPECT_EQ(made->Action(), CA_SetValue);
    EXPECT_EQ(made->StateID(), 5);
    EXPECT_EQ(made->ButtonID(), 7);
    EXPECT_EQ(made->PageID(), 4);
    ASSERT_NE(made->DataItem(), nullptr);
    EXPECT_EQ(made->DataItem()->PropertyId(), 0x407);
    EXPECT_EQ(made->DataItem()->Value(), VARIANT::Bstr("m.png"));

    EXPECT_EQ(s->RetargetMaskImageCommands(0, &composite), E_INVALIDARG);
    EXPECT_EQ(s->RetargetMaskImageCommands(5, nullptr), E_INVALIDARG);
    // A state setting without its item fails the walk and adds nothing.
    CQ8Command broken(CA_SetValue, CT_State, VARIANT(), VARIANT(), panel.panelId, 4, 7, 2, 0, 0, 0, 0, 0, 0, 0, 0);
    // The first sub-command would qualify for repetition, yet the count stays at 2 after the
    // failure on the second. The walk is all or nothing, so a failed call leaves the composite as
    // it was.
    broken.AddSubCommand(sub(CA_SetValue, CT_State, VARIANT::I4(0x407), "m.png", 2));
    broken.AddSubCommand(sub(CA_SetValue, CT_State, VARIANT(), "", 2));
    EXPECT_EQ(s->RetargetMaskImageCommands(5, &broken), E_FAIL);
    std::size_t count = 0;
    broken.ResetSubCommandIterator();
    for (CQ8Command* c = broken.NextSubCommand(); c; c = broken.NextSubCommand()) ++count;
    EXPECT_EQ(count, 2u);
}

// ---- State commands ----

TEST_F(StateFixture, StateSetUndoAndRedo)
{
    panel.images = {"m.png"};
    panel.sounds = {"s.wav"};
    // One property with the text expected after "State Set " in the name of the undo command.
    struct Row {
        std::int32_t id;
        VARIANT value;
        const char* display;
    };
    const std::vector<Row> rows = {
        {0x40a, VARIANT::Bstr("#01020304"), "Fill Color"},
        {0x41d, VARIANT::I2(2), "Text Justification"},
        {0x407, VARIANT::Bstr("m.png"), "Tintmask Image"},
        {0x425, VARIANT::Bstr("s.wav"), "Sound"},
        {0x41a, VARIANT::Bstr("font.ttf"), "Font"},
        {0x421, VARIANT::Bool(true), "Word Wrap"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        // All rows work on the same state and each leaves its change in place, so the text and
        // both reference tables are captured again per row. They are copies, not references,
        // because the command alters the originals.
        const std::string before = WrittenButton(*button);
        const auto refsBefore = panel.imageRefs;
        const auto soundsBefore = panel.soundRefs;
        auto command = StateCommand(CA_SetValue, r.id, r.value, 2);
        ASSERT_EQ(button->ExecuteCommand(command.get()), S_OK);
        // A return of S_OK does not mean the setting took effect, so the command's own result is
        // checked too. Starting at -1 shows that GetResult really wrote the 0.
        std::int32_t result = -1;
        command->GetResult(&result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(command->Memento()->UndoCommand()->Name(), std::string("State Set ") + r.display);
        const auto refsAfter = panel.imageRefs;
        ExpectUndoRedo(command.get(), *button, before);
        // ExpectUndoRedo is given the button's text; this second round replays the same memento to
        // check that image and sound references also go back and forth. It must end with the redo,
        // since the last two checks expect one reference each.
        Replay(*button, command->Memento()->UndoCommand(), true);
        EXPECT_EQ(panel.imageRefs, refsBefore);
        EXPECT_EQ(panel.soundRefs, soundsBefore);
        Replay(*button, command->Memento()->RedoCommand(), false);
        EXPECT_EQ(panel.imageRefs, refsAfter);
    }
    EXPECT_EQ(panel.ImageRefs("m.png", kImageRefMaskImage, 4, 7, 2), 1);
    EXPECT_EQ(panel.SoundRefs("s.wav", 4, 7, 2), 1);
}

TEST_F(StateFixture, InvalidStateCommands)
{
    // Setting 0x424 by command fails, but the button still returns S_OK; the failure appears only
    // as result 1.
    auto copyId = StateCommand(CA_SetValue, 0x424, VARIANT::I4(3), 1);
    EXPECT_EQ(button->ExecuteCommand(copyId.get()), S_OK);
    std::int32_t result = 0;
    copyId->GetResult(&result);
    EXPECT_EQ(result, 1);
    CQ7State* s = State(*button, 1);
    // CA_Open is not an action a state carries out, so the state returns S_FALSE, as it does for a
    // null command.
    auto action = StateCommand(CA_Open, 0x40a, VARIANT::Bstr("#00000000"), 1);
    EXPECT_EQ(s->ExecuteCommand(action.get()), S_FALSE);
    EXPECT_EQ(s->ExecuteCommand(nullptr), S_FALSE);
    auto copy = StateCommand(CA_Copy, 0x401, VARIANT(), 1);
    EXPECT_EQ(s->ExecuteCommand(copy.get()), S_OK);
    EXPECT_EQ(panel.clipboardCopies, 1);
    EXPECT_EQ(copy->Name(), "State Copy");
}

TEST_F(StateFixture, BitmapEntryCommands)
{
    panel.images = {"1.png", "2.png", "3.png"};
    CQ7State* s = State(*button, 1);
    auto create = [&](const char* name) {
        auto c = StateCommand(CA_Create, 0x501, VARIANT::Bstr(name), 1);
        c->SetType(CT_BitmapEntry);
        return button->ExecuteCommand(c.get());
    };
    // Repeated names are allowed, and each makes an entry of its own. The limit is five, so the
    // sixth is refused even though "3.png" is a known image. Here the refusal does reach the
    // caller through the return code.
    for (const char* n : {"1.png", "2.png", "3.png", "1.png", "2.png"}) ASSERT_EQ(create(n), S_OK);
    EXPECT_EQ(create("3.png"), S_FALSE);  // a sixth entry
    EXPECT_EQ(s->BitmapEntryCount(), 5);

    // Entry indices start at 1, and index 0 removes all entries at once.
    auto destroy = [&](std::int32_t index) {
        auto c = StateCommand(CA_Destroy, 0x419, VARIANT(), 1);
        c->SetType(CT_BitmapEntry);
        c->SetItemIndex(index);
        return button->ExecuteCommand(c.get());
    };
    // Removing 5 and 4 first leaves 1.png, 2.png and 3.png in place. Removing 2 then closes the
    // gap, so 3.png moves to index 2. Both references to 2.png are gone by then, one from entry 5
    // and one from entry 2.
    ASSERT_EQ(destroy(5), S_OK);
    ASSERT_EQ(destroy(4), S_OK);
    ASSERT_EQ(destroy(2), S_OK);  // entries 1 and 3 become 1 and 2
    std::string name;
    s->GetBitmapEntryName(1, &name);
    EXPECT_EQ(name, "1.png");
    s->GetBitmapEntryName(2, &name);
    EXPECT_EQ(name, "3.png");
    EXPECT_EQ(panel.ImageRefs("2.png", kImageRefBitmapEntry, 4, 7, 1), 0);
    EXPECT_EQ(destroy(3), S_FALSE);

    const std::string before = WrittenButton(*button);
    // Renaming moves the reference from the old image to the new one. The justification of 11
    // after it is refused, so the difference from `before` comes from the rename.
    auto rename = StateCommand(CA_SetValue, 0x501, VARIANT::Bstr("2.png"), 1);
    rename->SetType(CT_BitmapEntry);
    rename->SetItemIndex(2);
    ASSERT_EQ(button->ExecuteCommand(rename.get()), S_OK);
    EXPECT_EQ(panel.ImageRefs("3.png", kImageRefBitmapEntry, 4, 7, 1), 0);
    EXPECT_EQ(panel.ImageRefs("2.png", kImageRefBitmapEntry, 4, 7, 1), 1);
    auto justify = StateCommand(CA_SetValue, 0x503, VARIANT::I2(11), 1);
    justify->SetType(CT_BitmapEntry);
    justify->SetItemIndex(1);
    EXPECT_EQ(button->ExecuteCommand(justify.get()), S_FALSE);
    EXPECT_NE(WrittenButton(*button), before);
    ASSERT_EQ(destroy(0), S_OK);  // all entries
    EXPECT_EQ(s->BitmapEntryCount(), 0);
    // An empty table, rather than counts of 0, is expected, so an image must be dropped from it
    // with its last reference.
    EXPECT_TRUE(panel.imageRefs.empty());
}

}  // namespace

namespace {

// Again the plain ButtonFixture under another suite name.
class GeneratedDefaults : public ButtonFixture {};

TEST_F(GeneratedDefaults, NewButtonAndListBoxStates)
{
    CQ7BorderStyle single;
    single.SetName(VARIANT::Bstr("Single Line"));
    single.SetOffStyle(VARIANT::Bstr("Single Line Off"));
    single.SetOnStyle(VARIANT::Bstr("Single Line On"));
    panel.borderStyles.push_back(single);
    panel.systemFonts["Arial"] = "arial.ttf";

    CQ7State off(&panel);
    // S_FALSE reports only the missing border style. The colours, gradient and font are applied
    // all the same, as the reads below show, and the border name stays empty. The first argument
    // is the state: 0 for off, 1 for on.
    EXPECT_EQ(off.SetGeneratedDefaults(0, nullptr, CT_Button), S_FALSE);  // no "None" style known
    VARIANT v;
    off.GetColorBorder(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("#ff0000FF"));
    off.GetColorFill(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("#0000dfff"));
    off.GetGradientColors(&v, 0);
    EXPECT_EQ(v.parray()->ElementCount(), 2u);
    off.GetColorText(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("#ffffffff"));
    off.GetFontSize(&v, 0);
    // The generated size 10 replaces the 12 of a newly constructed state, and the font file comes
    // from the panel's entry for "Arial".
    EXPECT_EQ(v, VARIANT::I2(10));
    off.GetFontFile(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("arial.ttf"));
    EXPECT_EQ(off.BorderName(), "");

    CQ7State listOff(&panel);
    EXPECT_EQ(listOff.SetGeneratedDefaults(0, nullptr, CT_ListBox), S_OK);
    listOff.GetColorBorder(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("#FFFFFFFF"));
    listOff.GetColorFill(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("#00000000"));
    EXPECT_EQ(listOff.BorderName(), "Single Line Off");
    // The on state looks up the new-button border style ("None"), not
    // "Single Line": while that style is unknown the name stays empty.
    CQ7State listOnUnknown(&panel);
    EXPECT_EQ(listOnUnknown.SetGeneratedDefaults(1, nullptr, CT_ListBox), S_FALSE);
    EXPECT_EQ(listOnUnknown.BorderName(), "");
    CQ7BorderStyle none;
    none.SetName(VARIANT::Bstr("None"));
    none.SetOffStyle(VARIANT::Bstr("None Off"));
    none.SetOnStyle(VARIANT::Bstr("None On"));
    // The style is added only after the failing case above, because the states that follow need it
    // to succeed. The on state of a list box then stores the style name "Single Line" itself, not
    // "Single Line On", while a button stores the on name "None On".
    panel.borderStyles.push_back(none);
    CQ7State listOn(&panel);
    EXPECT_EQ(listOn.SetGeneratedDefaults(1, nullptr, CT_ListBox), S_OK);
    EXPECT_EQ(listOn.BorderName(), "Single Line");
    CQ7State buttonOn(&panel);
    EXPECT_EQ(buttonOn.SetGeneratedDefaults(1, nullptr, CT_Button), S_OK);
    EXPECT_EQ(buttonOn.BorderName(), "None On");

    CQ7State page(&panel);
    EXPECT_EQ(page.SetGeneratedDefaults(0, nullptr, CT_Page), S_OK);
    page.GetColorFill(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr("#ccccccff"));
    CQ7State other(&panel);
    // For a page only state 0 receives the grey fill. Any caller passing 1 still gets S_OK, but
    // the fill colour stays empty.
    EXPECT_EQ(other.SetGeneratedDefaults(1, nullptr, CT_Page), S_OK);
    other.GetColorFill(&v, 0);
    EXPECT_EQ(v, VARIANT::Bstr(""));
}

}  // namespace

namespace {

TEST(StateSetters, EverySetterRefusesAnotherType)
{
    for (std::int32_t id = 0x405; id <= 0x429; ++id) {
        if (id == 0x40c || id == 0x418 || id == 0x419) continue;  // no setter
        SCOPED_TRACE(id);
        CQ7State s;
        const std::string before = WrittenState(s);
        // A floating-point value suits none of these properties. Comparing the written text before
        // and after shows that a refusal leaves no partial change behind. A new property in this
        // id range is covered without further work, and one without a setter has to be skipped
        // above.
        EXPECT_EQ(s.SetProperty(id, VARIANT::R8(2.0)), S_FALSE);
        EXPECT_EQ(WrittenState(s), before);
    }
}

}  // namespace
