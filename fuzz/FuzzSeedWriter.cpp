// Writes the seed files of the fuzz targets with the program's own writers:
// page and popup-page members through the page writers and the XML
// transport, archives through the archive container, settings files through
// the settings store, and PNG, JPEG and BMP files through the imaging layer
// (GIF, which the program only reads, through giflib); panel information,
// sub-page sets and palettes through the panel's writers, font members
// through the fonts' writer, drag-item blocks through their packer, whole
// project files by File New and Save. Every XML seed is parsed again before
// it is kept, so that each target's seeds pass its first parse. Fonts and
// texts are made by the corpus script.
//
//     fuzz_seed_writer <corpus folder>
//
// makes <corpus folder>/{xml,page_member,archive,settings,image,drop_groups,
// external_buttons,map_member,panel_info,sub_page_sets,palette,drag_item,
// project_open,font_list}.
#include "fuzz/FontListFuzz.cpp"
#include "fuzz/ProjectFuzzHost.h"
#include "fuzz/SubPageSetFuzz.cpp"
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "model/panel/CQ7PanelSubPageSets.h"
#include "model/panel/CQ8DropGroupContainer.h"
#include "model/panel/PaletteFile.h"
#include "model/resources/CQ7ColImageMap.h"
#include "model/resources/CQ7ColSoundMap.h"
#include "model/resources/CQ7DynamicImage.h"
#include "model/resources/CQ7Image.h"
#include "model/resources/CQ7Sound.h"
#include "model/resources/CQ8DynamicData.h"
#include "platform/imaging/CImagingLibrary.h"
#include "platform/settings/CSettingsStore.h"
#include "storage/CFSFile.h"
#include "storage/xml/CXmlTransport.h"
#include "ui/viewctl/CDragItemInfo.h"

#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Number of failures reported so far. A failed seed does not end the run: the writers go on with
// the next seed or folder, and main turns a count above zero into exit status 1.
int g_failures = 0;

// Returns void on purpose of its callers: the lambdas in WriteProjectSeeds leave early with
// "return Fail(...)", which compiles only while both sides are void.
void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz_seed_writer: %s\n", what.c_str());
    ++g_failures;
}

// Replaces the file at path with exactly size bytes; a size of zero leaves an empty file. The
// folder must exist already, since a stream does not make one.
void WriteBytes(const fs::path& path, const void* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // One test covers both a file that did not open and a write that failed, because a stream that
    // failed to open stays failed through the write.
    if (!out) Fail("cannot write " + path.string());
}

// Goes by the string's size and not by a terminator, so texts with zero bytes, such as the project
// files kept by WriteProjectSeeds, come through whole.
void WriteText(const fs::path& path, const std::string& text) { WriteBytes(path, text.data(), text.size()); }

// Fills a holder with buttons of several kinds: texts, colours, font sizes
// and z-orders away from the defaults; multi-state buttons with more states.
void FillHolder(CQ7Panel& panel, CQ7Page& holder, std::int32_t count)
{
    // Indexed by i modulo the table's ten entries. A holder of 4 gets types 0 to 3; a holder of 12
    // gets the whole table and then types 0 and 1 again for i = 10 and 11. Type 12 is left to
    // WriteExternalButtonSeeds.
    static const std::int16_t kTypes[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 11};
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int16_t type = kTypes[i % (sizeof kTypes / sizeof kTypes[0])];
        auto button = std::make_unique<CQ7Button>(panel.ButtonServices());
        // ChangeType is called only when the new button does not have the wanted type yet. A
        // refused type skips this button without a failure, so a holder may end up with fewer than
        // count buttons and a gap in the numbers taken from i.
        if (button->GetTypeValue() != type && button->ChangeType(VARIANT::I2(type)) != S_OK) continue;
        if (type == 1 || type == 3) {
            // Tops the states up to 2 + i % 4: i = 1 aims at 3 states, i = 3 at 5. The start value
            // is read once, while the position passed to SetStateAt is read again on each pass, so
            // a state goes in behind the last one. The first refusal ends the filling.
            for (std::int32_t n = button->StateCount() + 1; n <= 2 + i % 4; ++n) {
                auto* state = new CQ7State(panel.ButtonServices());
                state->SetOwnerButton(button.get());
                if (button->SetStateAt(button->StateCount() + 1, state, 1) != S_OK) break;
            }
        }
        button->SetProperty(0x307, VARIANT::Bstr("Button " + std::to_string(i + 1)));
        // The remainder binds tighter than the sum: the value is 10 + ((37 * i) % 500), so it
        // stays within 10 to 509 and fits the 16-bit cast. For i = 11 it is 417, and the line
        // below gives 263.
        button->SetProperty(0x30a, VARIANT::I2(static_cast<std::int16_t>(10 + 37 * i % 500)));
        button->SetProperty(0x30b, VARIANT::I2(static_cast<std::int16_t>(10 + 23 * i % 300)));
        button->SetProperty(0x30c, VARIANT::I2(80));
        button->SetProperty(0x30d, VARIANT::I2(40));
        // This value rises with i while the one below falls: i = 3 gives 4 here and 97 there, so
        // the two properties order the buttons of a holder in opposite ways.
        button->SetProperty(0x32b, VARIANT::I4(1 + i));
        button->SetProperty(0x30F, VARIANT::I4(100 - i));
        // Runs to the capacity and not to the count, so positions without a state are expected;
        // they are skipped here and are no failure.
        for (std::int32_t n = 1; n <= button->StateCapacity(); ++n) {
            CQ7State* state = nullptr;
            if (button->GetState(n, &state) != S_OK || !state) continue;
            state->SetColorFill(VARIANT::Bstr("#10203040"));
            // The byte 0xE9 lies outside ASCII, so each state text also takes a character through
            // the XML transport that plain English text would not exercise.
            state->SetText(VARIANT::Bstr("State " + std::to_string(n) + " \xe9"));
            state->SetFontSize(VARIANT::I2(static_cast<std::int16_t>(10 + n)));
        }
        // Passes the address of the unique_ptr so that the holder can take the button over.
        // Whatever it leaves behind is deleted at the end of this pass, so the button must not be
        // used after this line.
        holder.AddButton(&button, 0, CQ7Page::kAddLoad);
    }
}

// Turns a member tree into XML text and tries the text on the parser. Failures are only counted:
// the caller gets an empty string when formatting fails, and the text itself when just the parse
// back fails, and writes a file either way. The exit status therefore tells whether the corpus is
// usable.
std::string FormatMember(CXmlTransport& transport, CQ7DataModelItem* tree)
{
    VARIANT text;
    if (transport.FormatText(&text, tree, nullptr) != S_OK || text.vt() != VT_BSTR) {
        Fail("a member does not format");
        return std::string();
    }
    // What a target parses first must parse: a seed that does not is no seed.
    std::unique_ptr<CQ7DataModelItem> back;
    // The parsed tree serves this check alone and is dropped on return; the seed is the text as
    // first formatted, not a second formatting of what was read.
    if (transport.ParseText(text, &back, nullptr) != S_OK || !back) Fail("a formatted member does not parse");
    return text.bstrVal();
}

// Page and popup-page members of a few sizes, written as the storage writes
// them; answered as (file name, text).
std::vector<std::pair<std::string, std::string>> Members()
{
    CXmlTransport transport;
    std::vector<std::pair<std::string, std::string>> out;
    // The counts give a holder without buttons, one with a single button, one with both
    // multi-state types (1 and 3) and one that runs past the end of the type table. The result is
    // ordered page_0, popup_0, page_1, popup_1 and so on to popup_12. WriteArchives relies on that
    // order, so append new sizes with care.
    for (std::int32_t count : {0, 1, 4, 12}) {
        // A fresh panel for each count keeps one seed's contents out of the next. It is declared
        // before the page and the popup page that point to it, so it is destroyed after them.
        CQ7Panel panel(nullptr);
        CQ7Page page(&panel);
        page.SetID(1 + count);
        page.CQ7DMBase::SetName(VARIANT::Bstr("Main " + std::to_string(count)), VARIANT_FALSE);
        FillHolder(panel, page, count);
        CQ7DataModelItem written;
        // A failed write is counted, and whatever the tree holds is still formatted, so the list
        // keeps its eight entries.
        if (page.WritePageData(&written, 2, 1, 1, 1, -1, -1) != S_OK) Fail("a page does not write");
        out.emplace_back("page_" + std::to_string(count) + ".xma", FormatMember(transport, &written));

        CQ7PopupPage popup(&panel);
        popup.SetID(500 + count);
        popup.CQ7DMBase::SetName(VARIANT::Bstr("Popup " + std::to_string(count)), VARIANT_FALSE);
        FillHolder(panel, popup, count);
        CQ7DataModelItem popupWritten;
        if (popup.WritePopupPageData(&popupWritten, 2, 1, 1, -1, -1) != S_OK) Fail("a popup page does not write");
        out.emplace_back("popup_" + std::to_string(count) + ".xma", FormatMember(transport, &popupWritten));
    }
    return out;
}

// A test card: colour ramps, with alpha where the depth has it.
CImageBitmap Card(std::int32_t width, std::int32_t height, std::int32_t bits)
{
    // On failure the bitmap is returned as Create left it; the caller hands it to the encoder all
    // the same, and the failure is already counted.
    CImageBitmap bitmap;
    if (bitmap.Create(width, height, bits) != S_OK) {
        Fail("cannot make a bitmap");
        return bitmap;
    }
    // Bytes per pixel. The depths asked for by WriteImages are 8, 24 and 32, giving 1, 3 and 4; a
    // depth below 8 would give 0 and leave the rows unfilled.
    const std::int32_t bytes = bits / 8;
    for (std::int32_t y = 0; y < height; ++y) {
        // Each row's address is asked for anew, so the loop assumes nothing about padding between
        // rows or about which row comes first in memory.
        std::uint8_t* row = bitmap.Row(y);
        // Each byte is the x ramp, the y ramp and a channel constant combined by exclusive or. In
        // a 13 x 7 card, x = 6 gives 117, y = 3 gives 109 and channel 1 gives 85, so the byte is
        // 117 ^ 109 ^ 85 = 77. The constants 0, 85, 170 and 255 keep the channels of one pixel
        // apart.
        for (std::int32_t x = 0; x < width; ++x)
            for (std::int32_t c = 0; c < bytes; ++c)
                row[x * bytes + c] = static_cast<std::uint8_t>((x * 255 / width) ^ (y * 255 / height) ^ (c * 85));
    }
    return bitmap;
}

void WriteImages(const fs::path& folder)
{
    struct Row {
        const char* name;
        std::int32_t width, height, bits;
        EImageFileFormat format;
        std::int32_t quality;
    };
    // The odd sizes matter for row padding: 7 pixels of 24 bits are 21 bytes, which a BMP file
    // pads to 24. Some names are used elsewhere: WriteArchives reads rgb.png, small.jpg and
    // one.gif, and WriteProjectSeeds copies rgb.png, so renaming a row means changing those too.
    const Row rows[] = {
        {"rgba.png", 13, 7, 32, EImageFileFormat::Png, 0},   {"rgb.png", 16, 16, 24, EImageFileFormat::Png, 0},
        {"grey.png", 9, 5, 8, EImageFileFormat::Png, 0},     {"rgb.jpg", 24, 17, 24, EImageFileFormat::Jpeg, 2},
        {"small.jpg", 8, 8, 24, EImageFileFormat::Jpeg, 200}, {"grey.jpg", 16, 9, 8, EImageFileFormat::Jpeg, 50},
        {"rgb.bmp", 7, 3, 24, EImageFileFormat::Bmp, 0},     {"rgba.bmp", 5, 4, 32, EImageFileFormat::Bmp, 0},
    };
    for (const Row& row : rows) {
        std::vector<std::uint8_t> encoded;
        // A card that does not encode leaves no file of that name from this run, and the remaining
        // rows are still tried.
        if (CImagingLibrary::Encode(Card(row.width, row.height, row.bits), row.format, row.quality, encoded) != S_OK) {
            Fail(std::string("cannot encode ") + row.name);
            continue;
        }
        WriteBytes(folder / row.name, encoded.data(), encoded.size());
    }

    // GIFs: one frame, two frames (the second a smaller, transparent one), and
    // an interlaced frame.
    struct Gif {
        const char* name;
        int frames;
        bool interlaced;
    };
    for (const Gif& gif : {Gif{"one.gif", 1, false}, Gif{"two.gif", 2, false}, Gif{"interlaced.gif", 1, true}}) {
        const std::string path = (folder / gif.name).string();
        int error = 0;
        // The false argument tells giflib not to refuse an existing file, so the program can be
        // run again over a corpus folder it has filled before.
        GifFileType* out = EGifOpenFileName(path.c_str(), false, &error);
        if (!out) {
            Fail("cannot write " + path);
            continue;
        }
        GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}};
        // giflib makes a colour map only for a power of two, so the table has four entries and not
        // three. A null map is caught by the next test of ok.
        ColorMapObject* map = GifMakeMapObject(4, colours);
        const int width = 12, height = 10;
        // From here on ok carries the first failure forward: no further frame or line is written
        // once it is false, yet control still reaches the release of the map and the closing of
        // the file below.
        bool ok = map && EGifPutScreenDesc(out, width, height, 2, 0, map) == GIF_OK;
        for (int frame = 0; ok && frame < gif.frames; ++frame) {
            // The second frame is 5 x 4 at offset (3, 2), so it ends at column 8 and row 6, inside
            // the 12 x 10 screen. Keep that in view when changing a size or an offset.
            const int w = frame ? 5 : width, h = frame ? 4 : height;
            // A graphics control block applies to the image that follows it, so it has to go out
            // before the image descriptor. The delay is in hundredths of a second: 10 means a
            // tenth. Colour index 0 is the transparent one.
            if (frame) {
                GraphicsControlBlock control{};
                control.DisposalMode = DISPOSE_BACKGROUND;
                control.DelayTime = 10;
                control.TransparentColor = 0;
                GifByteType extension[4];
                EGifGCBToExtension(&control, extension);
                ok = EGifPutExtension(out, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
            }
            ok = ok && EGifPutImageDesc(out, frame ? 3 : 0, frame ? 2 : 0, w, h, gif.interlaced, nullptr) == GIF_OK;
            std::vector<GifPixelType> line(static_cast<std::size_t>(w));
            for (int y = 0; ok && y < h; ++y) {
                // The remainder keeps each pixel an index from 0 to 3 into the four-colour map;
                // adding the frame number shifts the pattern, so the two frames differ.
                for (int x = 0; x < w; ++x) line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x + y + frame) % 4);
                ok = EGifPutLine(out, line.data(), w) == GIF_OK;
            }
        }
        GifFreeMapObject(map);
        // Closing comes first in the condition so that it runs even when ok is false; the other
        // way round, a failed GIF would leave its file open.
        if (EGifCloseFile(out, &error) != GIF_OK || !ok) Fail("cannot write " + path);
    }
}

void WriteSettings(const fs::path& folder)
{
    const fs::path file = folder / "written.settings";
    {
        // The inner block ends the batch and the store before the file is read back below. The
        // batch is declared after the store it refers to and so is destroyed first.
        CSettingsStore store(file.string());
        CSettingsBatch batch(store);
        const auto hkcu = SettingsHive::CurrentUser;
        const std::string paste = "Software\\ORV Corp.\\Ravlin5\\Settings\\Paste Controls";
        // The entries differ in kind on purpose: a number, raw bytes, a text, a 64-bit number, an
        // expandable text and a key without values, spread over two hives.
        store.SetDword(hkcu, paste, "Settings", 0x68F);
        store.SetValue(hkcu, paste, "TopLeft", CSettingValue::Binary({10, 0, 11, 0}));
        // The text holds quotation marks and a byte outside ASCII, both of which the settings
        // format has to carry through writing and reading. The dot after \xe9 also ends the
        // escape, which would otherwise swallow hexadecimal digits that follow.
        store.SetText(hkcu, "Software\\ORV Corp.\\Ravlin5\\Recent", "File1", "/home/user/a \"b\" \xe9.zu5");
        store.SetValue(SettingsHive::LocalMachine, "Software\\ORV Corp.\\Q8SupportFiles", "Big",
                       CSettingValue::Qword(0x0123456789abcdefull));
        store.SetValue(SettingsHive::LocalMachine, "Software\\ORV Corp.\\Q8SupportFiles", "Path",
                       CSettingValue::Text("%HOME%/q8", REG_EXPAND_SZ));
        store.CreateKey(hkcu, "Software\\ORV Corp.\\Ravlin5\\Empty");
        if (batch.End() != S_OK) Fail("cannot save the settings seed");
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Also catches a file that does not open, since reading it gives no characters. The variants
    // below are cut from this text, so they are not made without it.
    if (text.empty()) {
        Fail("the settings seed is empty");
        return;
    }
    // The same file with blank lines of each form: blanks, blanks and a
    // carriage return, a lone carriage return.
    const std::size_t second = text.find('\n') + 1;
    WriteText(folder / "blank_line.settings", text.substr(0, second) + " \n" + text.substr(second));
    WriteText(folder / "blanks_cr.settings", text.substr(0, second) + "   \r\n" + text.substr(second));
    WriteText(folder / "lone_cr.settings", text.substr(0, second) + "\r\n" + text.substr(second));
    // Unlike the three above, this one drops the rest of the text: the file ends after its first
    // line and a blank one.
    WriteText(folder / "header_blank.settings", text.substr(0, second) + " \n");
    // A store in which no value was set, saved directly and not through a batch.
    CSettingsStore empty((folder / "empty.settings").string());
    empty.Save();
}

void WriteArchives(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& members,
                   const fs::path& images)
{
    // Makes one archive: opens it, lets fill add the members and closes it. fill runs only on an
    // archive that opened, so the callbacks below need no check of their own. It is a generic
    // parameter, which lets each call pass its own lambda.
    auto write = [&](const std::string& name, auto fill) {
        CFSFile archive;
        CFileException error;
        const std::string path = (folder / name).string();
        if (!archive.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error)) {
            Fail("cannot make " + path);
            return;
        }
        fill(archive);
        archive.Close();
    };
    // Takes the first four members, which by the order of Members are the page and popup page
    // without buttons and those with one button.
    write("members.zu5", [&](CFSFile& archive) {
        for (std::size_t i = 0; i < members.size() && i < 4; ++i)
            archive.AddData(members[i].first, reinterpret_cast<const std::uint8_t*>(members[i].second.data()),
                            members[i].second.size());
    });
    // Reads files that WriteImages made, so that function must have run before. The null pointer
    // with length 0 adds a member without content.
    write("images.zu5", [&](CFSFile& archive) {
        for (const char* name : {"rgb.png", "small.jpg", "one.gif"}) archive.AddFile((images / name).string(), false);
        archive.AddData("empty.txt", nullptr, 0);
    });
    // The larger member is added first and then deleted, so the deletion hits an entry that has a
    // live one added after it. back() needs a list that is not empty; Members gives eight entries,
    // the last being the popup page of 12 buttons.
    write("deleted.zu5", [&](CFSFile& archive) {
        const std::string& big = members.back().second;
        archive.AddData("big.xma", reinterpret_cast<const std::uint8_t*>(big.data()), big.size());
        archive.AddData("small.xma", reinterpret_cast<const std::uint8_t*>("x"), 1);
        archive.Delete("big.xma");
    });
}

// External-button members: the template with three keys and a page map
// whose second key overrides it, as the panel writes them, and the same
// with the frame elements of a template file.
void WriteExternalButtonSeeds(const fs::path& folder)
{
    CXmlTransport transport;
    CQ7Panel panel(nullptr);
    // The template: map number 0, filled with its three keys before the panel takes it over.
    auto map = std::make_unique<CQ7ExternalButtonMap>(panel.ButtonServices(), 0, "Keys");
    for (std::int32_t id = 1; id <= 3; ++id) {
        auto button = std::make_unique<CQ7Button>(panel.ButtonServices());
        button->ChangeType(VARIANT::I2(12));
        button->CQ7DMBase::SetID(id);
        button->SetProperty(0x305, VARIANT::I2(static_cast<std::int16_t>(id)));
        button->SetProperty(0x307, VARIANT::Bstr("Key " + std::to_string(id)));
        // AddButton gets a plain pointer and owns the button only when it answers S_OK. Releasing
        // just then avoids a double delete after success and a leak after a refusal.
        if (map->AddButton(button.get()) == S_OK) button.release();
    }
    panel.AddExternalButtonMap(std::move(map));
    // Needs the template in the panel, so it follows AddExternalButtonMap. Page 4 then gets a
    // changed property on key 2 alone, which sets that key apart from the template's.
    panel.CopyExternalButtonTemplate(4, "Four");
    CQ7Button* own = nullptr;
    if (panel.GetExternalButton(4, 2, &own) == S_OK) own->SetProperty(0x306, VARIANT::Bool(true));
    CQ7DataModelItem member;
    if (panel.WriteExternalButtons(&member, 0, 0, 0) != S_OK) Fail("external-button member");
    const std::string text = FormatMember(transport, &member);
    WriteText(folder / "external.xma", text);
    std::string withFrame = text;
    // Finds the first closing name tag; 7 is the length of "</name>", so the frame elements land
    // right behind that element. Without such a tag, template.xml equals external.xma. The
    // insertion comes after FormatMember's parse, so its tags have to be kept balanced by hand.
    const std::size_t name = withFrame.find("</name>");
    if (name != std::string::npos)
        withFrame.insert(name + 7, "<frameImage>frame.png</frameImage><left>20</left><top>10</top>"
                                   "<width>840</width><height>500</height>");
    WriteText(folder / "template.xml", withFrame);
}

}  // namespace

// Drop-group lists through the container's writer: groups with and
// without members, ids with gaps.
void WriteDropGroups(const fs::path& folder)
{
    CXmlTransport transport;
    for (int variant = 0; variant < 3; ++variant) {
        // Variant 0 has 2 targets in group 1 and leaves "Bins" (id 4) without members. Variants 1
        // and 2 put 5 and 8 targets in group 1 and one each in "Bins", whose id is then 5 and 6.
        Q8DataModel::CQ8DropGroupContainer groups(nullptr);
        groups.CreateGroup("Pads", 0);
        groups.CreateGroup("Bins", 4 + variant);
        std::int32_t index = 0;
        for (std::int32_t b = 1; b <= 2 + 3 * variant; ++b) groups.AddTarget(1, 2, b, "Main", "B" + std::to_string(b), &index);
        if (variant > 0) groups.AddTarget(4 + variant, 502, 7, "Menu", "Drop", &index);
        CQ7DataModelItem root(0x101);
        groups.WriteData(&root);
        VARIANT text;
        if (transport.FormatText(&text, &root, nullptr) != S_OK || text.vt() != VT_BSTR) {
            Fail("cannot format drop groups");
            continue;
        }
        WriteText(folder / ("groups" + std::to_string(variant) + ".xml"), text.bstrVal());
    }
}

// Map members written by a panel listing the pages the map target's panels
// list: every section the panel writes, and the same map without images.
void WriteMapMembers(const fs::path& folder)
{
    CXmlTransport transport;
    CQ7Panel panel(nullptr);
    // The code, action, button, image and sound entries below refer to these ids and names, for
    // instance 502 with "Menu". Change both places together, or the seeds would refer to pages the
    // map does not list.
    const std::pair<std::int32_t, const char*> pages[] = {{1, "Main"}, {2, "Lights"}, {502, "Menu"}, {503, "Clock"}};
    for (const auto& [id, name] : pages) {
        auto entry = std::make_unique<CPageFileList>();
        entry->SetName(VARIANT::Bstr(name));
        entry->SetPageID(id);
        // The id alone decides whether an entry is a page or a popup page. Either call gets the
        // address of the unique_ptr, so the entry is not used afterwards.
        if (id >= CQ7Panel::kFirstPopupPageID) panel.AddPopupPageFileEntry(&entry, id);
        else panel.AddPageFileEntry(&entry, id);
    }
    // Writes the panel as it stands at the moment of the call. The two calls below use one panel,
    // so their place among the Add calls decides which sections each file has.
    auto write = [&](const char* file) {
        CQ7DataModelItem root;
        VARIANT text;
        if (panel.WriteMapData(&root, 36, VARIANT_FALSE, 100, 100) != S_OK ||
            transport.FormatText(&text, &root, nullptr) != S_OK) {
            Fail(std::string("cannot write the map seed ") + file);
            return;
        }
        WriteText(folder / file, text.bstrVal());
    };
    panel.AddChannelCodeMap(1, 10, 1, 3, "Main", "Power");
    panel.AddAddressCodeMap(1, 5, 2, 6, "Lights", "Dimmer");
    panel.AddLevelCodeMap(1, 7, 502, 8, "Menu", "Volume", VARIANT_TRUE);
    // The action indexes have to be added before the map is moved into the panel, since send is
    // empty after that. 0 and 3 leave a gap between them.
    auto send = std::make_unique<CQXCodeMap>(3, 0, nullptr, 1, 9, "Main", "Send", VARIANT_FALSE, 0, 2, 0);
    send->AddActionIndex(0);
    send->AddActionIndex(3);
    panel.InsertCodeMap(CQ7Panel::CodeMapStringOutput, std::move(send));
    panel.InsertCodeMap(CQ7Panel::CodeMapCommandString,
                        std::make_unique<CQXCodeMap>(4, 0, nullptr, 502, 2, "Menu", "Cmd", VARIANT_FALSE, 0, 3, 0));
    panel.AddPageFlipActionMap(1, "Lights", 1, 3, 2, 0);
    panel.AddPageFlipActionMap(6, "Group A", 502, 4, 3, 1);
    panel.AddLaunchActionMap(1, "Clock App", 2, 5, 2, 0);
    CQ7PanelButtonMaps& maps = panel.ButtonServiceObject()->ButtonMaps();
    maps.AddSubPageViewButtonMap(3, 1, 7);
    maps.AddDynDataButtonMap(1, "Rooms", "List", 2, 8);
    maps.AddButtonDropTargetMap(1, 9, "Main", "Bin");
    maps.AddButtonDropGroupMap(4, "Cards", 502, "Menu", 10, "Card");
    // Must stay ahead of the image and sound entries below: this is the seed without them, and
    // every_section.xma is the same panel with them added.
    write("codes_and_buttons.xma");
    CQ7ColImageMap& images = *panel.ImageCollection();
    images.InsertImage(CQ7Image("logo.png", 4, 3, 100, 24, &panel));
    images.AddImageReference("logo.png", 0, 1, 3, 1, "Main", "Power", 1);
    images.AddImageReference("logo.png", 2, 502, 5, 0, "Menu", "Touch", 2);
    images.AddDynamicImageRecord("cam", VARIANT_FALSE);
    // The record is added under the plain name "cam", while the reference puts the mark character
    // in front of it, which tells it from a reference to an image file such as "logo.png".
    images.AddImageReference(std::string(1, CQ7ColImageMap::kDynamicImageMark) + "cam", 0, 2, 6, 2, "Lights",
                             "Camera", 1);
    CQ7ColSoundMap& sounds = *panel.SoundCollection();
    sounds.InsertSound(CQ7Sound("beep.wav", 9, &panel));
    sounds.AddSoundReference("beep.wav", 503, 2, 2, "Clock", "Alarm");
    write("every_section.xma");
}

// Panel information members: an empty panel, and one with pages, popup
// pages in groups, a dynamic image and data sources with a mapping.
void WritePanelInfoSeeds(const fs::path& folder)
{
    CXmlTransport transport;
    {
        CQ7Panel panel(nullptr);
        CQ7DataModelItem root;
        if (panel.WritePanelInfo(&root, 1) != S_OK) Fail("an empty panel's information does not write");
        WriteText(folder / "empty.xma", FormatMember(transport, &root));
    }
    CQ7Panel panel(nullptr);
    // The names of the two popup pages added further down; the list and those entries have to
    // agree.
    panel.PowerUpPopupList() = {"Menu", "Clock"};
    // Adds one page or popup page entry. The group is used only for popup pages, so the calls for
    // pages pass an empty one. The id is given twice, to the entry and to the panel, and both must
    // be the same.
    auto add = [&](bool popup, std::int32_t id, const std::string& name, const std::string& group) {
        auto entry = std::make_unique<CPageFileList>();
        entry->SetName(VARIANT::Bstr(name));
        entry->SetFile(VARIANT::Bstr(name + ".xml"));
        entry->SetPageID(id);
        if (popup) {
            entry->SetGroup(VARIANT::Bstr(group));
            entry->SetPopupType(VARIANT::I2(1));
        }
        if ((popup ? panel.AddPopupPageFileEntry(&entry, id) : panel.AddPageFileEntry(&entry, id)) != S_OK)
            Fail("a page entry of the panel information seed");
    };
    for (std::int32_t id = 1; id <= 4; ++id) add(false, id, "Page " + std::to_string(id), "");
    add(true, 502, "Menu", "menus");
    add(true, 503, "Clock", "");
    auto image = std::make_unique<CQ7DynamicImage>("Cam", 1, "user", "", "cams:8080", "live", "cam.jpg", 5, true,
                                                   true, nullptr);
    if (panel.AddDynamicImage(&image, 0) != S_OK) Fail("the dynamic image of the panel information seed");
    // Two sources with equal settings but for the name. Only "Weather" gets a mapping below, so
    // the seed shows a source with one and a source without.
    for (const char* name : {"Weather", "Traffic"}) {
        auto data = std::make_unique<CQ8DynamicData>(name, 0, "", "", "host", "feeds", "rows.csv", 10, false, false,
                                                     CQ8DynamicData::kFormatCsvHeaders, nullptr);
        if (panel.AddDynamicData(&data, 0) != S_OK) Fail("a data source of the panel information seed");
    }
    CQ8DynamicData* weather = nullptr;
    if (panel.FindDynamicDataByName("Weather", &weather) == S_OK && weather &&
        weather->Mappings().Create(VARIANT::Bstr("listview #1"), 1) == S_OK) {
        // Create has just succeeded on a source without mappings, so the new one is at index 0.
        // Entries 1 and 3 are set and 2 is left out, and the sort item names the column set for
        // entry 1.
        CQ8DynDataMapping* mapping = weather->Mappings().At(0);
        mapping->SetMapEntry(1, "city");
        mapping->SetMapEntry(3, "icon");
        mapping->SetSortItems(VARIANT::Bstr("city"));
    }
    CQ7DataModelItem root;
    if (panel.WritePanelInfo(&root, 1) != S_OK) Fail("the panel information seed does not write");
    WriteText(folder / "pages_and_resources.xma", FormatMember(transport, &root));
}

// Sub-page set lists as the panel writes them (under the panel element),
// and one set's own element for the pastes.
void WriteSubPageSetSeeds(const fs::path& folder)
{
    CXmlTransport transport;
    CQ7Panel panel(nullptr);
    CQ7PanelSubPageSets& sets = panel.SubPageSets();
    // The sets come from the fuzz target's own source, included at the top, so the seeds change
    // along with the target's sets.
    SubPageSetFuzz::AddSeedSets(sets);
    CQ7DataModelItem root(kPropPanelPanel);
    if (sets.WriteData(&root) != S_OK) Fail("the sub-page sets do not write");
    const std::string text = FormatMember(transport, &root);
    // WriteData can succeed and still leave no list in the text, so the element name is looked for
    // as well; otherwise a seed without sets would go unnoticed.
    if (text.find("subPageSets") == std::string::npos) Fail("the sub-page set seed holds no set list");
    WriteText(folder / "two_sets.xml", text);
    const CQ7DataModelItem* list = root.FindChild(kPropPanelSubPageSetList);
    if (list && list->ChildCount() > 0) {
        // A copy of the first set becomes a root of its own, so it is formatted without the panel
        // and list elements around it, and the tree it came from stays as it was.
        CQ7DataModelItem set(*list->ChildAt(0));
        WriteText(folder / "one_set.xml", FormatMember(transport, &set));
    }
}

// Palettes: the RIFF file, a text palette, a palette member and one colour
// entry, as the panel exports and copies them.
void WritePaletteSeeds(const fs::path& folder)
{
    CXmlTransport transport;
    CQ7Panel panel(nullptr);
    std::int32_t number = 0;
    // The number filled in here identifies the palette in the calls that follow, so a failure ends
    // the function at once.
    if (panel.CreatePalette(&number, "Seed", true) != S_OK) {
        Fail("cannot make the seed palette");
        return;
    }
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    panel.GetPaletteEntries(number, &entries);
    std::vector<std::uint32_t> colors;
    // The RIFF seed takes colours only: the names are dropped and the order of the entries is
    // kept.
    for (const auto& entry : entries) colors.push_back(entry.second);
    WriteText(folder / "seed.pal", PaletteFile::MakeRiffPalette(colors));
    // The third line gives the number of colour lines that follow, here 3; adding a colour means
    // raising it too.
    WriteText(folder / "text.pal", "JASC-PAL\r\n0100\r\n3\r\n255 0 0\r\n0 255 0\r\n0 0 255\r\n");
    CQ7DataModelItem member;
    if (panel.WritePaletteData(number, &member) != S_OK) Fail("the palette member does not write");
    WriteText(folder / "palette.xml", FormatMember(transport, &member));
    CQ7DataModelItem entry;
    if (panel.WritePaletteColor(number, 7, &entry) != S_OK) Fail("the palette entry does not write");
    WriteText(folder / "entry.xml", FormatMember(transport, &entry));
    // The palette editor's Export: a palette with named, transparent and
    // half-transparent entries, written by the panel as the command writes it.
    CQ7Palette* edited = nullptr;
    // The edits come after palette.xml and entry.xml are written, so those hold the palette as
    // created. The top byte of a colour is its alpha: 0xFF is opaque, 0x00 transparent and 0x80
    // about half. Index 255 needs a palette of 256 entries.
    if (panel.GetPalette(number, &edited) == S_OK && edited != nullptr) {
        edited->Entry(0).name = "Lobby Red";
        edited->Entry(0).color = 0xFFC00000u;
        edited->Entry(9).name = "Clear";
        edited->Entry(9).color = 0x00FFFFFFu;
        edited->Entry(255).color = 0x80336699u;
    }
    if (panel.ExportPalette(number, (folder / "editor-export.pal").string()) != S_OK)
        Fail("the palette does not export");
}

// Drag-item blocks of no, one and three targets, packed as the lists pack them.
void WriteDragItemSeeds(const fs::path& folder)
{
    const std::vector<std::vector<CTargID>> lists = {
        {}, {CTargID(1, 3, 7)}, {CTargID(1, 1, 0), CTargID(1, 502, 4), CTargID(2, 600, 12)}};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        CDragItemInfo info;
        // The list's index doubles as its kind, so the blocks with 0, 1 and 3 targets have kinds
        // 0, 1 and 2.
        info.kind = static_cast<std::int32_t>(i) % 3;
        for (const CTargID& target : lists[i]) info.targets.push_back(target);
        std::size_t length = 0;
        auto block = info.Pack(&length);
        if (!block) {
            Fail("a drag-item block does not pack");
            continue;
        }
        // The number of targets makes the file name: targets0.bin, targets1.bin and targets3.bin.
        // A further list of the same length would overwrite an earlier file.
        WriteBytes(folder / ("targets" + std::to_string(lists[i].size()) + ".bin"), block.get(), length);
    }
    // The copied or dragged value of a property row: one target of the list
    // kind whose extra tag names the property (a name, and the password that
    // a receiver must refuse).
    for (const std::int32_t property : {kPropButtonName, kPropButtonPassword}) {
        CDragItemInfo info;
        info.kind = CDragItemInfo::kKindListRows;
        // The setters refine this one target to button level on a page of page 1, and the extra
        // tag says which property is meant. The two files differ in that tag only and take their
        // names from it.
        CTargID target(1, 1, 3);
        target.SetLevel(CTargID::kLevelButton);
        target.SetPageID(1, CTargID::kKindPage);
        target.SetExtraTag(property);
        info.targets.push_back(target);
        std::size_t length = 0;
        auto block = info.Pack(&length);
        if (!block) {
            Fail("a property-value block does not pack");
            continue;
        }
        WriteBytes(folder / ("property" + std::to_string(property) + ".bin"), block.get(), length);
    }
}

// Font members as the fonts' writer writes them: an empty list, fonts in
// use of every kind (an installed one, a retired one the reader replaces,
// one the computer lacks), and a longer list with one file under two names.
void WriteFontListSeeds(const fs::path& folder)
{
    CXmlTransport transport;
    struct Font {
        const char* fullName;
        const char* file;
        std::int32_t count;
    };
    // Lists of no, three and seven fonts. "icons.ttc" appears under two full names with separate
    // counts, 12 and 5, so a file name alone does not identify a font here.
    const std::vector<std::pair<std::string, std::vector<Font>>> lists = {
        {"empty.xma", {}},
        {"kinds.xma", {{"DejaVu Sans", "DejaVuSans.ttf", 3}, {"ORV Old", "orvin___.ttf", 4}, {"ORV Custom", "orvcustom.ttf", 2}}},
        {"longer.xma",
         {{"DejaVu Sans Mono", "dejavusansmono.ttf", 1}, {"DejaVu Serif", "dejavuserif.ttf", 7},
          {"DejaVu Sans Bold", "dejavusans-bold.ttf", 2}, {"ORV Old Bold", "orvbold.ttf", 1},
          {"Panel Icons", "icons.ttc", 12}, {"Panel Icons Wide", "icons.ttc", 5}, {"Lobby Signs", "signs.ttf", 30000}}},
    };
    for (const auto& [name, fonts] : lists) {
        // A new panel for each list, so fonts registered for one seed do not turn up in the next.
        CQ7Panel panel(nullptr);
        for (const Font& font : fonts) {
            auto record = std::make_unique<CQXFont>(font.fullName, font.file);
            // The count is set while the record is still held here; Register takes it over in the
            // next line.
            record->SetUsageCount(VARIANT::I4(font.count));
            panel.Fonts().Register(std::move(record));
        }
        // Uses the font fuzz target's own function to write the list, so this seed and the target
        // share one way of writing. A null tree means it did not write.
        auto tree = FontListFuzz::WrittenList(panel);
        if (!tree) {
            Fail("the font list " + name + " does not write");
            continue;
        }
        WriteText(folder / name, FormatMember(transport, tree.get()));
    }
}

// Project files as File New and Save make them: an empty project, one with
// pages of buttons, a popup page and a power-up page, and one with more
// pages, and one with an image and a sound in the archive; each also with
// its members stored as plain text.
void WriteProjectSeeds(const fs::path& folder, const fs::path& images)
{
    ProjectFuzzHost host("rvl-project-seeds");
    // Copies a file from the host's folder into the corpus. A missing file and an empty one both
    // read as no bytes, so one test reports either.
    auto keep = [&](const std::string& name, const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty()) return Fail("nothing saved for " + name);
        WriteText(folder / name, bytes);
    };
    // Each as saved, and as a copy with plain members.
    auto save = [&](const std::string& name, CQ7Panel* panel) {
        if (!panel) return Fail("no project for " + name);
        const std::string path = host.Path(name);
        if (host.PanelCommand(CA_Save, panel->GetPanelID(), path) != S_OK) return Fail("cannot save " + name);
        host.PanelCommand(CA_Close, panel->GetPanelID());
        keep(name, path);
        // The plain copy is made from the saved file and not from a second save, so the two seeds
        // stem from the same project content.
        const std::string plain = "plain_" + name;
        if (!ProjectFuzzHost::WritePlainCopy(path, host.Path(plain))) return Fail("cannot copy " + name);
        keep(plain, host.Path(plain));
    };
    save("empty.ZU5", host.NewProject("Empty"));
    CQ7Panel* pages = host.NewProject("Lobby");
    if (pages) {
        host.AddPage(pages, "Main", 4);
        host.AddPage(pages, "Lights", 2);
        host.AddPage(pages, "Menu", 3, true);
        // Names a page added just above, so the order of the two matters.
        pages->SetPowerUpPage(VARIANT::Bstr("Main"));
    }
    save("pages.ZU5", pages);
    CQ7Panel* many = host.NewProject("Many");
    if (many) {
        // i % 3 gives the five rooms 1, 2, 0, 1 and 2 buttons, so "Room 3" has none.
        for (int i = 1; i <= 5; ++i) host.AddPage(many, "Room " + std::to_string(i), i % 3);
        host.AddPage(many, "Keypad", 1, true);
        host.AddPage(many, "Alert", 0, true);
    }
    save("many_pages.ZU5", many);
    // Resource files in the archive, named by the map: an image and a
    // sound, each referenced by a button of the page.
    CQ7Panel* media = host.NewProject("Media");
    if (media) {
        // The page's id is kept because both references below need it. They point to buttons 1 and
        // 2, so the page needs at least those two.
        const std::int32_t main = host.AddPage(media, "Main", 2);
        const std::string resources = media->ResourceFolder();
        std::error_code ec;
        // Needs the rgb.png that WriteImages made. The file takes the name logo.png, which the
        // image map uses below. The error code overload reports a failure instead of throwing, so
        // the project is still saved.
        fs::copy_file(images / "rgb.png", resources + "/logo.png", fs::copy_options::overwrite_existing, ec);
        if (ec) Fail("cannot copy the image of media.ZU5");
        static const std::uint8_t wave[] = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                            16,  0,   0,   0,   1,  0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0,
                                            1,   0,   8,   0,   'd', 'a', 't', 'a', 4, 0, 0, 0, 0x80, 0xC0, 0x80, 0x40};
        WriteBytes(resources + "/beep.wav", wave, sizeof wave);
        CQ7ColImageMap& imageMap = *media->ImageCollection();
        imageMap.InsertImage(CQ7Image("logo.png", 1, 1, 1, 24, media));
        // Finds the image by its name, so it follows InsertImage; the sound below keeps the same
        // order.
        imageMap.SetImageChanged("logo.png", VARIANT_TRUE);
        if (imageMap.AddImageReference("logo.png", 0, main, 1, 1, "Main", "Main button 1", 1) != S_OK)
            Fail("no image reference in media.ZU5");
        CQ7ColSoundMap& soundMap = *media->SoundCollection();
        soundMap.InsertSound(CQ7Sound("beep.wav", 1, media));
        soundMap.SetSoundChanged("beep.wav", VARIANT_TRUE);
        if (soundMap.AddSoundReference("beep.wav", main, 2, 1, "Main", "Main button 2") != S_OK)
            Fail("no sound reference in media.ZU5");
    }
    save("media.ZU5", media);
}

// Fills the corpus folder named by the one argument. Exit status 0 means no failure was counted, 1
// that at least one was, although other seeds may have been written, and 2 a wrong call.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_writer <corpus folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    // Existing folders are accepted, so a second run overwrites seeds of the same names. This
    // overload throws when a folder cannot be made.
    for (const char* sub : {"xml", "page_member", "archive", "settings", "image", "drop_groups", "map_member",
                            "panel_info", "sub_page_sets", "palette", "drag_item", "project_open", "font_list"})
        fs::create_directories(root / sub);
    // Comes before the first member is built, and its counterpart stands after the last writer.
    // The panels and trees are local to the functions in between, so they are gone by then.
    InitializePropertyDictionary();

    const auto members = Members();
    for (const auto& [name, text] : members) {
        // The same text seeds two targets, so each name appears in both folders with equal
        // content.
        WriteText(root / "xml" / name, text);
        WriteText(root / "page_member" / name, text);
    }
    fs::create_directories(root / "external_buttons");
    WriteExternalButtonSeeds(root / "external_buttons");
    // Has to run before WriteArchives and WriteProjectSeeds, which both read files from the image
    // folder.
    WriteImages(root / "image");
    WriteSettings(root / "settings");
    WriteDropGroups(root / "drop_groups");
    WriteArchives(root / "archive", members, root / "image");
    WriteMapMembers(root / "map_member");
    WritePanelInfoSeeds(root / "panel_info");
    WriteSubPageSetSeeds(root / "sub_page_sets");
    WritePaletteSeeds(root / "palette");
    WriteDragItemSeeds(root / "drag_item");
    WriteProjectSeeds(root / "project_open", root / "image");
    WriteFontListSeeds(root / "font_list");
    TerminatePropertyDictionary();
    return g_failures == 0 ? 0 : 1;
}
