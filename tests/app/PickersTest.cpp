// The panel-type, resolution, external-buttons and font pickers, made over
// the running application's document manager and panel-type database, and
// the same pickers as File > New's wizard and the drawing toolbar show them.
#include "ModalScript.h"
#include "ProjectDialogsTestSupport.h"
#include "ui/common/controls/CExternalButtonsListBox.h"
#include "ui/common/controls/CPanelComboBox.h"
#include "ui/common/controls/CResolutionComboBox.h"
#include "ui/common/controls/CResolutionSlider.h"
#include "ui/common/controls/CVQFontComboBox.h"
#include "ui/common/controls/CVQPortComboBox.h"
#include "ui/common/controls/CVQToolbarFontCombo.h"
#include "ui/common/preferences/CPreferences.h"
#include "ui/dialogs/CProjectWizard.h"
#include "model/core/PropertyIds.h"
#include "ui/viewctl/CViewController.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>

#include <fstream>

namespace {

using RavlinTestSupport::ScopedTempFolder;

// Four types over three device classes: "Wide" (panel) with resolution
// extensions and a designer-only resolution, "Keys" (remote) with
// external-button options and a picture name that leaves its folder, "Solo"
// (class 3) whose single resolution is for designers only, and a private one.
constexpr const char* kPanelTypes = R"(<?xml version="1.0" encoding="UTF-8"?>
<ppfRoot>
  <panelEntry>
    <type>Wide</type><product>WD-7</product><deviceClass>panel</deviceClass>
    <panelImage>wide.png</panelImage><hasResolutionExt>true</hasResolutionExt>
    <resolution>
      <resolutionEntry><width>800</width><height>480</height></resolutionEntry>
      <resolutionEntry><width>1280</width><height>800</height><extension>Wide</extension><systemOnly>true</systemOnly></resolutionEntry>
      <resolutionEntry><width>1024</width><height>768</height><extension>XGA</extension></resolutionEntry>
    </resolution>
  </panelEntry>
  <panelEntry>
    <type>Keys</type><product>KY-2</product><deviceClass>remote</deviceClass>
    <panelImage>../../wide.png</panelImage>
    <resolution>
      <resolutionEntry><width>640</width><height>480</height><extension>Ignored</extension>
        <extButtonsEntry><key>2</key><description>Two</description><file>k2.xml</file></extButtonsEntry>
        <extButtonsEntry><key>0</key><description>Default</description><file>k0.xml</file></extButtonsEntry>
        <extButtonsEntry><key>10</key><description>Ten</description><file>k10.xml</file></extButtonsEntry>
      </resolutionEntry>
      <resolutionEntry><width>320</width><height>240</height></resolutionEntry>
    </resolution>
  </panelEntry>
  <panelEntry>
    <type>Solo</type><product>SO-1</product><deviceClass>KWZ</deviceClass>
    <resolution>
      <resolutionEntry><width>480</width><height>272</height><systemOnly>true</systemOnly></resolutionEntry>
    </resolution>
  </panelEntry>
  <panelEntry>
    <type>Hidden</type><product>HI-0</product><deviceClass>panel</deviceClass><private>true</private>
    <resolution><resolutionEntry><width>640</width><height>480</height></resolutionEntry></resolution>
  </panelEntry>
</ppfRoot>
)";

// The constructor lays down the panel-type file and Start brings up the application that reads it.
// Tests then build pickers on the shared context, without a main window around them, or go through
// the application's own windows.
class PickersTest : public ::testing::Test {
protected:
    PickersTest() : store(folder.File("settings")), support(folder.File("support"))
    {
        // Replaces the panel-type file before any application exists, since Start reads the data
        // later. The temporary stream is closed at the end of the statement, so the text is on
        // disk by then. A stream creates no folders: PPFs must already be there from the support
        // member.
        std::ofstream(folder.File("support") + "/PPFs/PPF.xml", std::ios::trunc) << kPanelTypes;
        // A real, readable image is needed, because the wizard test checks that a pixmap was
        // loaded and not merely that a path was found.
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::darkGray);
        picture.save(QString::fromStdString(folder.File("support") + "/PPFs/wide.png"), "PNG");
    }
    ~PickersTest() override
    {
        if (app) app->ExitInstance();
    }
    void Start()
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        dm = app->GetDocManager();
        context.docManager = dm;
        // The folder is copied into the first callback, so it stays as it was at Start. The second
        // callback reads the designer member at the time of the call, so a test switches designer
        // mode by setting the flag before it fills a picker.
        const std::string data = app->ProjectDialogServices().DataFolder();
        context.supportFilesPath = [data] { return data; };
        context.setupPageDesigner = [this] { return designer; };
    }
    std::int32_t TypeId(const std::string& name) const
    {
        std::int32_t count = 0;
        dm->GetPanelTypeCount(&count);
        // Ids run from 1 to the count. A record whose lookup gives another code than S_OK is
        // passed over, and 0 means that no type has this name.
        for (std::int32_t id = 1; id <= count; ++id) {
            CQ7PPF record;
            if (dm->FindPanelTypeById(id, &record) == S_OK && record.PanelTypeName() == name) return id;
        }
        return 0;
    }
    CQ7PPF Type(const std::string& name) const
    {
        CQ7PPF record;
        // The lookup's result is not checked: for an unknown name the id is 0 and the caller gets
        // whatever the record then holds. Call this only with names from kPanelTypes that TypeId
        // can find.
        dm->FindPanelTypeById(TypeId(name), &record);
        return record;
    }
    static std::vector<std::string> Texts(const QComboBox& box)
    {
        std::vector<std::string> out;
        for (int i = 0; i < box.count(); ++i) out.push_back(box.itemText(i).toStdString());
        return out;
    }

    // The order is needed: folder comes first because the store and the support files live in it,
    // and app comes last so that it is destroyed before them.
    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::FixtureSupportFiles support;
    std::unique_ptr<CRavlin5> app;
    CQ7DocManager* dm = nullptr;
    CPickerContext context;
    bool designer = false;
};

TEST_F(PickersTest, PanelTypesOfTheAcceptedClassesByProductNameWithConfinedPictures)
{
    Start();
    CPanelComboBox box;
    box.SetContext(context);
    // The rows run in order on one box and depend on each other: 1 to 3 are the valid classes, and
    // the second 2 gives S_FALSE because the row before it already added that class.
    const struct {
        std::int32_t deviceClass;
        HRESULT result;
    } accepts[] = {{0, E_INVALIDARG}, {4, E_INVALIDARG}, {-1, E_INVALIDARG}, {1, S_OK}, {2, S_OK}, {2, S_FALSE}};
    for (const auto& a : accepts) {
        SCOPED_TRACE(a.deviceClass);
        EXPECT_EQ(box.AcceptDeviceClass(a.deviceClass), a.result);
    }
    EXPECT_EQ(box.FindPanelType("Wide"), -1) << "empty box";
    // The private type is skipped with the lookup's code.
    EXPECT_EQ(box.FillPanelTypes(), S_FALSE);
    // Neither the private type nor the one of class 3.
    EXPECT_EQ(Texts(box), (std::vector<std::string>{"WD-7", "KY-2"}));
    // The rows show product names, but the lookup takes the type's name, ignoring case: "wIDE"
    // finds the row that reads "WD-7".
    EXPECT_EQ(box.FindPanelType("wIDE"), 0);
    EXPECT_EQ(box.FindPanelType("keys"), 1);
    // Solo is in the database, but its class 3 was not accepted, so it has no row to find.
    EXPECT_EQ(box.FindPanelType("Solo"), -1);
    ASSERT_NE(box.GetPanelTypeAt(1), nullptr);
    EXPECT_EQ(*box.GetPanelTypeAt(1), "Keys");
    EXPECT_EQ(box.GetPanelTypeAt(2), nullptr);
    EXPECT_EQ(box.GetPanelTypeAt(-1), nullptr);
    // The folder is joined to the name without a separator, so DataFolder has to end with one.
    EXPECT_EQ(box.GetImagePathAt(0), app->ProjectDialogServices().DataFolder() + "PPFs/wide.png");
    // A picture name with separators is no plain name: no picture at all.
    EXPECT_EQ(box.GetImagePathAt(1), "");
    EXPECT_EQ(box.GetPanelTypeIdAt(0), TypeId("Wide"));

    // A second box that accepts class 3 alone shows that the filter belongs to the box and that
    // Solo was left out above only because of its class.
    CPanelComboBox third;
    third.SetContext(context);
    third.AcceptDeviceClass(3);
    third.FillPanelTypes();
    EXPECT_EQ(Texts(third), (std::vector<std::string>{"SO-1"}));
}

TEST_F(PickersTest, ResolutionComboHidesDesignerOnlyResolutionsAndCountsThemForEnabling)
{
    Start();
    const CQ7PPF wide = Type("Wide"), solo = Type("Solo"), keys = Type("Keys");
    // The count is what FillResolutions returns and includes hidden resolutions: Wide gives 3
    // although a normal user sees two rows. Enabling follows this count and not the rows, so Solo
    // with its single resolution stays disabled even when a designer sees it. A null type gives 0
    // and leaves the box enabled.
    const struct {
        const CQ7PPF* type;
        bool designer;
        std::int32_t count;
        std::vector<std::string> texts;
        bool enabled;
    } rows[] = {
        {&wide, false, 3, {"800 x 480", "1024 x 768 XGA"}, true},
        {&wide, true, 3, {"800 x 480", "1280 x 800 Wide", "1024 x 768 XGA"}, true},
        {&solo, false, 1, {}, false},
        {&solo, true, 1, {"480 x 272"}, false},
        // Without resolution extensions the extension text is not shown.
        {&keys, false, 2, {"640 x 480", "320 x 240"}, true},
        {nullptr, false, 0, {}, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.count << " " << r.designer);
        designer = r.designer;
        // A new box for each row, so that a disabled state left by Solo cannot carry over into the
        // next case.
        Ravlin5::CResolutionComboBox box;
        box.SetContext(context);
        EXPECT_EQ(box.FillResolutions(r.type), r.count);
        EXPECT_EQ(Texts(box), r.texts);
        EXPECT_EQ(box.isEnabled(), r.enabled);
        // The odd starting values show that a box without a selection returns -1 and leaves the
        // caller's width alone.
        std::int32_t width = -7, height = -7;
        if (r.texts.empty()) {
            EXPECT_EQ(box.GetSelectedResolution(&width, &height), -1);
            EXPECT_EQ(width, -7);
        } else {
            EXPECT_EQ(box.GetSelectedResolution(&width, &height), 0);
            // The first shown resolution is selected after a fill, so the expected width is that
            // of the type's first entry: 480 for Solo, 640 for Keys, 800 for Wide.
            EXPECT_EQ(width, r.type->PanelTypeName() == "Solo" ? 480 : (r.type == &keys ? 640 : 800));
        }
        box.ClearResolutions();
        EXPECT_EQ(box.count(), 0);
    }
    // Without the preferences store nothing is filled.
    Ravlin5::CResolutionComboBox bare;
    CPickerContext noPreferences = context;
    noPreferences.setupPageDesigner = nullptr;
    bare.SetContext(noPreferences);
    // Calling an empty std::function throws, so a result of 0 also shows that the box tests the
    // callback before using it.
    EXPECT_EQ(bare.FillResolutions(&wide), 0);
    EXPECT_EQ(bare.count(), 0);
}

TEST_F(PickersTest, ResolutionSliderTextsExtensionsAndLookups)
{
    Start();
    Ravlin5::CResolutionSlider slider;
    slider.SetContext(context);
    // The slider returns the number of resolutions it shows, here 2 of 3, while the combo box
    // returns them all. Positions start at 0, so the maximum is 1.
    ASSERT_EQ(slider.LoadResolutions(TypeId("Wide")), 2);
    EXPECT_EQ(slider.maximum(), 1);
    EXPECT_EQ(slider.GetResolutionText(0), "800 x 480 pixels") << "no extension text: the plain format";
    EXPECT_EQ(slider.GetResolutionText(1), "1024 x 768 pixels (XGA)");
    EXPECT_EQ(slider.GetResolutionSize(1), std::make_pair(1024, 768));
    // A position past either end gives a size of 0 by 0 and no error, so callers must treat that
    // pair as no resolution.
    EXPECT_EQ(slider.GetResolutionSize(2), std::make_pair(0, 0));
    EXPECT_EQ(slider.GetResolutionSize(-1), std::make_pair(0, 0));
    std::string extension;
    EXPECT_EQ(slider.GetResolutionExtension(5, &extension), E_INVALIDARG);
    EXPECT_EQ(slider.GetResolutionExtension(1, &extension), S_OK);
    EXPECT_EQ(extension, "XGA");
    // An empty extension matches on size alone, and a given one must match too, ignoring case:
    // "xga" finds position 1 and "SVGA" finds nothing. 1280 x 800 exists in the type but is hidden
    // from normal users, so it is not found either.
    const struct {
        std::int32_t width, height;
        const char* extension;
        int index;
    } finds[] = {{1024, 768, "xga", 1}, {1024, 768, "", 1}, {1024, 768, "SVGA", -1}, {800, 480, "", 0},
                 {1280, 800, "", -1}, {1, 1, "", -1}};
    for (const auto& f : finds) {
        SCOPED_TRACE(f.extension);
        EXPECT_EQ(slider.FindShownResolution(f.width, f.height, f.extension), f.index);
    }
    designer = true;
    // Reloading as a designer shifts the positions: 1 was 1024 x 768 and is now 1280 x 800. A
    // position is good only until the next load.
    EXPECT_EQ(slider.LoadResolutions(TypeId("Wide")), 3);
    EXPECT_EQ(slider.GetResolutionText(1), "1280 x 800 pixels (Wide)");
    designer = false;
    // A type without extensions: 1, and its extension texts are ignored.
    EXPECT_EQ(slider.LoadResolutions(TypeId("Keys")), 2);
    EXPECT_EQ(slider.GetResolutionExtension(0, &extension), S_FALSE);
    EXPECT_EQ(slider.GetResolutionText(0), "640 x 480 pixels");
    // Keys does not use extensions, so even an extension that matches nothing is ignored and the
    // size decides.
    EXPECT_EQ(slider.FindShownResolution(640, 480, "other"), 0);
    // Solo's only resolution is hidden and 999 is no known id. Both loads give 0, and the rows of
    // the previous type do not stay behind.
    EXPECT_EQ(slider.LoadResolutions(TypeId("Solo")), 0);
    EXPECT_EQ(slider.LoadResolutions(999), 0);
    EXPECT_EQ(slider.ShownCount(), 0);
}

TEST_F(PickersTest, ExternalButtonsRowsInKeyOrderAndNoneWithoutOptions)
{
    Start();
    const CQ7PPF keys = Type("Keys");
    CQ7Resolutions withOptions, without;
    ASSERT_EQ(keys.FindResolution({640, 480}, &withOptions), S_OK);
    ASSERT_EQ(keys.FindResolution({320, 240}, &without), S_OK);
    Ravlin5::CExternalButtonsListBox list;
    EXPECT_EQ(list.FindKey("0"), -1) << "empty list";
    EXPECT_EQ(list.Fill(&withOptions), S_OK);
    // Byte-wise key order: "0" < "10" < "2".
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), "Default");
    EXPECT_EQ(list.item(1)->text(), "Ten");
    EXPECT_EQ(list.item(2)->text(), "Two");
    // Blanks around the key are dropped before the comparison, so "  10 " finds row 1. A key that
    // is empty or only blanks never matches.
    const struct {
        const char* key;
        int row;
    } finds[] = {{"10", 1}, {"  10 ", 1}, {"2", 2}, {"0", 0}, {"", -1}, {"   ", -1}, {"3", -1}};
    for (const auto& f : finds) {
        SCOPED_TRACE(f.key);
        EXPECT_EQ(list.FindKey(f.key), f.row);
    }
    // The key starts as "x" so that the failed lookup of row 7 can be seen to empty it, not just
    // to leave it unset.
    std::string key = "x";
    EXPECT_EQ(list.GetKey(2, &key), S_OK);
    EXPECT_EQ(key, "2");
    EXPECT_EQ(list.GetKey(7, &key), S_FALSE);
    EXPECT_EQ(key, "");

    EXPECT_EQ(list.Fill(&without), S_FALSE);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), "<none>");
    key = "x";
    EXPECT_EQ(list.GetKey(0, &key), S_FALSE);
    EXPECT_EQ(key, "");
    // A null resolution is handled like one without options and is not an error.
    EXPECT_EQ(list.Fill(nullptr), S_FALSE);
    list.Clear();
    EXPECT_EQ(list.count(), 0);
}

TEST_F(PickersTest, FileNewShowsThePickersOverThePanelTypeDatabase)
{
    Start();
    CMainFrame* frame = app->GetMainFrame();
    // RunCommand does not come back while the wizard is open, so the checks are passed in as a
    // second function that works on the open wizard. An ASSERT inside either function leaves just
    // that function, not the test; ran is checked afterwards so that a wizard that never appeared
    // cannot pass unnoticed.
    const bool ran = AppTest::WithModal<CProjectWizard>([&] { ASSERT_TRUE(frame->RunCommand(57600)); },
                                                       [&](CProjectWizard& wizard) {
        // The children are found by their Qt base class and object name, then cast. A null result
        // would mean that the wizard holds a plain Qt control in place of the picker.
        auto* types = qobject_cast<CPanelComboBox*>(AppTest::Child<QComboBox>(wizard, "panelType"));
        auto* sizes = qobject_cast<Ravlin5::CResolutionComboBox*>(AppTest::Child<QComboBox>(wizard, "resolution"));
        auto* options =
            qobject_cast<Ravlin5::CExternalButtonsListBox*>(AppTest::Child<QListWidget>(wizard, "externalButtons"));
        ASSERT_NE(types, nullptr);
        ASSERT_NE(sizes, nullptr);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(Texts(*types), (std::vector<std::string>{"WD-7", "KY-2"}));
        // Changing the type is all the test does here; the wizard itself must refill the
        // resolutions and load the picture in response.
        types->setCurrentIndex(types->FindPanelType("wide"));
        EXPECT_EQ(Texts(*sizes), (std::vector<std::string>{"800 x 480", "1024 x 768 XGA"}));
        EXPECT_FALSE(AppTest::Child<QLabel>(wizard, "picture")->pixmap().isNull()) << "wide.png shown";
        types->setCurrentIndex(types->FindPanelType("KEYS"));
        // Wide's picture was on the label a moment ago, so this also shows that a type without a
        // usable picture clears the old one.
        EXPECT_TRUE(AppTest::Child<QLabel>(wizard, "picture")->pixmap().isNull()) << "the unsafe name is not followed";
        ASSERT_EQ(options->count(), 3);
        // The option with key "0" is selected when the list is filled; in key order it is also the
        // first row.
        EXPECT_EQ(options->currentRow(), options->FindKey("0"));
        sizes->setCurrentIndex(1);
        EXPECT_EQ(options->count(), 1);
        EXPECT_EQ(options->item(0)->text(), "<none>");
        EXPECT_FALSE(options->isEnabled());
        // Ends the modal loop without finishing the wizard, which lets RunCommand return.
        wizard.reject();
    });
    EXPECT_TRUE(ran);
}

TEST_F(PickersTest, FontBoxListsFirstFacesAndSelectsByNameIgnoringCase)
{
    CSystemFontInfoList catalogue;
    const struct {
        const char* fullName;
        std::int32_t face;
    } faces[] = {{"Serif Book", 0}, {"Serif Book Italic", 1}, {"Mono Regular", 0}, {"Sans Bold", 0}};
    for (const auto& f : faces) {
        CSystemFontInfo record;
        record.fullName = f.fullName;
        record.faceIndex = f.face;
        catalogue.push_back(record);
    }
    CVQFontComboBox box;
    EXPECT_EQ(box.GetSelectedFont(), nullptr);
    box.SetCatalogue(&catalogue);
    // Catalogue order; the second face of the collection is left out.
    EXPECT_EQ(Texts(box), (std::vector<std::string>{"Serif Book", "Mono Regular", "Sans Bold"}));
    ASSERT_TRUE(box.SelectFontByName("mono REGULAR"));
    ASSERT_NE(box.GetSelectedFont(), nullptr);
    // The box hands out a pointer into the catalogue, not a copy, so the catalogue must outlive
    // the box and keep its records in place. Mono Regular is row 1 of the box but record 2 of the
    // catalogue, because the italic face has no row.
    EXPECT_EQ(box.GetSelectedFont(), &*std::next(catalogue.begin(), 2));
    // The italic is in the catalogue but was left out of the rows, so it cannot be selected. The
    // next line shows that part of a name is not enough.
    EXPECT_FALSE(box.SelectFontByName("Serif Book Italic"));
    EXPECT_FALSE(box.SelectFontByName("Mono"));
    EXPECT_EQ(box.currentIndex(), 1) << "a miss keeps the selection";
    // A tiny font still gives items 16 pixels high.
    QFont small = box.font();
    small.setPixelSize(6);
    box.view()->setFont(small);
    QStyleOptionViewItem option;
    option.font = small;
    EXPECT_GE(box.view()->itemDelegate()->sizeHint(option, box.model()->index(0, 0)).height(), 16);

    // The plain sorted form of the add-page dialogs.
    CVQFontComboBox sorted(nullptr, false);
    sorted.SetCatalogue(&catalogue);
    EXPECT_EQ(Texts(sorted), (std::vector<std::string>{"Mono Regular", "Sans Bold", "Serif Book"}));
}

TEST_F(PickersTest, TheDrawingToolbarFontBoxListsTheInstalledFontsAndKeepsItsChoiceOnRefill)
{
    Start();
    CVQToolbarFontCombo* action = app->GetMainFrame()->FontBox();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->CommandId(), 32870u);
    QToolBar* bar = app->GetMainFrame()->ToolBar("Drawing tools");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->actions().contains(action));
    CVQFontComboBox* combo = action->Combo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->width(), CVQToolbarFontCombo::kDefaultWidth);
    int firstFaces = 0;
    // Adds 1 for each record with face index 0, the same rule by which the box picks its rows, so
    // the test holds for any set of installed fonts.
    for (const CSystemFontInfo& record : dm->SystemFonts()) firstFaces += record.faceIndex == 0;
    EXPECT_EQ(combo->count(), firstFaces);
    // With a single font the last row is also the first, and a refill that fell back to the first
    // row would pass the check below.
    if (combo->count() < 2) GTEST_SKIP() << "fewer than two installed fonts";
    const QString chosen = combo->itemText(combo->count() - 1);
    // Selected in lower case, but the text compared after the refill is the font's own spelling.
    ASSERT_TRUE(action->SelectFontByName(chosen.toLower().toStdString()));
    action->RefillKeepingSelection();
    EXPECT_EQ(combo->currentText(), chosen);
    EXPECT_EQ(combo->count(), firstFaces);
}

}  // namespace

namespace {

class PortComboTest : public ::testing::Test {
protected:
    PortComboTest() : store(folder.File("settings")) {}
    ~PortComboTest() override
    {
        if (app) app->ExitInstance();
    }
    // Both tests need an open panel, so the application and a new project are started here and not
    // by the tests. The job name is set before OnFileNew, and front() relies on that call having
    // opened a panel.
    void SetUp() override
    {
        app = std::make_unique<CRavlin5>(store, nullptr);
        app->SetUiPrompt(&prompt);
        ASSERT_TRUE(app->InitInstance({"ravlin5"}));
        prompt.newProjectJob = "Lobby";
        ASSERT_TRUE(app->OnFileNew());
        panelId = app->GetViewController()->GetOpenPanelIDs().front();
    }
    std::int32_t Port(std::int32_t id)
    {
        VARIANT v;
        // The result is not checked; a value that is no integer gives -1, which the "> 0" tests
        // below treat as no port.
        app->GetDocManager()->GetProperty(id, &v, panelId, 0, 0, 0, -1, 0);
        return v.vt() == VT_I4 ? v.lVal() : v.vt() == VT_I2 ? v.iVal() : -1;
    }
    // Keyed by port number, so two rows with the same port would merge into one here. The strictly
    // ascending check in the test is what catches such duplicates.
    static std::map<std::int32_t, std::string> Items(const Ravlin5::CVQPortComboBox& box)
    {
        std::map<std::int32_t, std::string> out;
        for (int i = 0; i < box.count(); ++i) out[box.PortAt(i)] = box.itemText(i).toStdString();
        return out;
    }

    // app is declared last so that it is destroyed before the prompt and the store it was given.
    ScopedTempFolder folder;
    CSettingsStore store;
    AppTest::ScriptedPrompt prompt;
    std::unique_ptr<CRavlin5> app;
    std::int32_t panelId = 0;
};

TEST_F(PortComboTest, EachPortOnceWithItsFirstSourceAndTheCurrentPortSelected)
{
    const std::int32_t setup = Port(kPropPanelSetupPort);
    const std::int32_t ir38 = Port(kPropPanelOrv38KHzIrEmitterPort);
    const std::int32_t ir455 = Port(kPropPanelOrv455KHzIrEmitterPort);
    // What the panel's ports give, by the rules, for each kind of action.
    std::map<std::int32_t, std::string> common;
    // The way each entry is added sets which text wins when ports coincide: emplace keeps an
    // existing entry, while [] replaces it. If both ORV ports were 9, the text would be "9 - ORV
    // 38KHz IR port", and a user IR port 9 would not change it.
    if (ir455 > 0) common.emplace(ir455, std::to_string(ir455) + " - ORV 455KHz IR port");
    if (ir38 > 0) common[ir38] = std::to_string(ir38) + " - ORV 38KHz IR port";
    VARIANT typeName, count;
    app->GetDocManager()->GetProperty(kPropPanelPanelType, &typeName, panelId, 0, 0, 0, -1, 0);
    std::string name = typeName.bstrVal();
    CQ7PPF type;
    ASSERT_EQ(app->GetDocManager()->FindPanelType(&name, &type, VARIANT_FALSE), S_OK);
    type.GetUserIRCount(&count, 0);
    // User IR ports are numbered from 1, and that number, not the port's own, ends the text.
    for (std::int32_t n = 1; n <= count.iVal(); ++n) {
        VARIANT port;
        app->GetDocManager()->GetUserIRPort(panelId, &port, n);
        common.emplace(port.lVal(), std::to_string(port.lVal()) + " - User IR port " + std::to_string(n));
    }
    std::map<std::int32_t, std::string> command = common;
    // Only the command kind offers the setup port, and there its text replaces any other for the
    // same number, hence insert_or_assign.
    command.insert_or_assign(setup, std::to_string(setup) + " - loopback port");
    const std::int32_t unknown = 77;
    const struct {
        std::int32_t kind;
        std::map<std::int32_t, std::string> items;
    } rows[] = {{kPropActionString, common}, {kPropActionCommand, command}, {kPropActionCustom, common}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kind);
        Ravlin5::CVQPortComboBox box(app->GetDocManager(), panelId);
        ASSERT_EQ(box.Fill(r.kind, unknown), S_OK);
        std::map<std::int32_t, std::string> expected = r.items;
        // The current port is listed even when no source gives it, as a bare number without a
        // description, and it becomes the selected row.
        expected.emplace(unknown, "77");
        EXPECT_EQ(Items(box), expected);
        // Strictly less, so this checks that no port appears twice as well as the order.
        for (int i = 1; i < box.count(); ++i) EXPECT_LT(box.PortAt(i - 1), box.PortAt(i)) << "ascending";
        EXPECT_EQ(box.PortAt(box.currentIndex()), unknown);
        // A port already present keeps its first text.
        EXPECT_EQ(box.AddPort(unknown, "other"), S_FALSE);
    }
    Ravlin5::CVQPortComboBox other(app->GetDocManager(), panelId);
    // The setup port property is not one of the action kinds, so Fill refuses it and adds no row.
    EXPECT_EQ(other.Fill(kPropPanelSetupPort, 0), E_UNEXPECTED);
    EXPECT_EQ(other.count(), 0);
    // Without a panel there are no ports to read, and the current port 5 is not added on its own
    // either.
    Ravlin5::CVQPortComboBox noPanel(app->GetDocManager(), 0);
    EXPECT_EQ(noPanel.Fill(kPropActionString, 5), S_FALSE);
    EXPECT_EQ(noPanel.count(), 0);
}

TEST_F(PortComboTest, EnterAndFocusLossReachTheParent)
{
    QWidget parent;
    // The parent on the stack owns the box and deletes it, so the bare new needs no delete.
    auto* box = new Ravlin5::CVQPortComboBox(app->GetDocManager(), panelId, &parent);
    box->setEditable(true);
    int enters = 0, losses = 0;
    QObject::connect(box, &Ravlin5::CVQPortComboBox::EnterPressed, [&] { ++enters; });
    QObject::connect(box, &Ravlin5::CVQPortComboBox::FocusLost, [&] { ++losses; });
    ASSERT_EQ(box->Fill(kPropActionCommand, 3), S_OK);
    // An editable QComboBox can add its text as a new item on Return. The count taken here is
    // compared after the key press to show that this did not happen.
    const int items = box->count();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers at once, so the counters can be read on the next line without running the
    // event loop.
    QApplication::sendEvent(box, &enter);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(box->count(), items) << "Enter is not passed to the box";
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(box, &out);
    EXPECT_EQ(losses, 1);
}

}  // namespace
