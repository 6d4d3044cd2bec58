// Writes the seed files of the fuzz targets with the program's own writers:
// page and popup-page members through the page writers and the XML
// transport, archives through the archive container, settings files through
// the settings store, and PNG, JPEG and BMP files through the imaging layer
// (GIF, which the program only reads, through giflib). Fonts are cut down by
// the corpus script.
//
//     fuzz_seed_writer <corpus folder>
//
// makes <corpus folder>/{xml,page_member,archive,settings,image,map_member,external_buttons}.
#include "model/core/CQ7DataModelItem.h"
#include "model/core/PropertyDictionary.h"
#include "model/button/CQ7Button.h"
#include "model/button/CQ7State.h"
#include "model/button/CQ7ExternalButtonMap.h"
#include "model/panel/CQ7Page.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PanelButtonServices.h"
#include "model/panel/CQ7PopupPage.h"
#include "platform/imaging/CImagingLibrary.h"
#include "platform/settings/CSettingsStore.h"
#include "storage/CFSFile.h"
#include "storage/xml/CXmlTransport.h"

#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

int g_failures = 0;

void Fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz_seed_writer: %s\n", what.c_str());
    ++g_failures;
}

void WriteBytes(const fs::path& path, const void* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Fail("cannot write " + path.string());
}

void WriteText(const fs::path& path, const std::string& text) { WriteBytes(path, text.data(), text.size()); }

// Fills a holder with buttons of several kinds: texts, colours, font sizes
// and z-orders away from the defaults; multi-state buttons with more states.
void FillHolder(CQ7Panel& panel, CQ7Page& holder, std::int32_t count)
{
    static const std::int16_t kTypes[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 11};
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int16_t type = kTypes[i % (sizeof kTypes / sizeof kTypes[0])];
        auto button = std::make_unique<CQ7Button>(panel.ButtonServices());
        if (button->GetTypeValue() != type && button->ChangeType(VARIANT::I2(type)) != S_OK) continue;
        if (type == 1 || type == 3) {
            for (std::int32_t n = button->StateCount() + 1; n <= 2 + i % 4; ++n) {
                auto* state = new CQ7State(panel.ButtonServices());
                state->SetOwnerButton(button.get());
                if (button->SetStateAt(button->StateCount() + 1, state, 1) != S_OK) break;
            }
        }
        button->SetProperty(0x307, VARIANT::Bstr("Button " + std::to_string(i + 1)));
        button->SetProperty(0x30a, VARIANT::I2(static_cast<std::int16_t>(10 + 37 * i % 500)));
        button->SetProperty(0x30b, VARIANT::I2(static_cast<std::int16_t>(10 + 23 * i % 300)));
        button->SetProperty(0x30c, VARIANT::I2(80));
        button->SetProperty(0x30d, VARIANT::I2(40));
        button->SetProperty(0x32b, VARIANT::I4(1 + i));
        button->SetProperty(0x30F, VARIANT::I4(100 - i));
        for (std::int32_t n = 1; n <= button->StateCapacity(); ++n) {
            CQ7State* state = nullptr;
            if (button->GetState(n, &state) != S_OK || !state) continue;
            state->SetColorFill(VARIANT::Bstr("#10203040"));
            state->SetText(VARIANT::Bstr("State " + std::to_string(n) + " \xe9"));
            state->SetFontSize(VARIANT::I2(static_cast<std::int16_t>(10 + n)));
        }
        holder.AddButton(&button, 0, CQ7Page::kAddLoad);
    }
}

std::string FormatMember(CXmlTransport& transport, CQ7DataModelItem* tree)
{
    VARIANT text;
    if (transport.FormatText(&text, tree, nullptr) != S_OK || text.vt() != VT_BSTR) {
        Fail("a member does not format");
        return std::string();
    }
    return text.bstrVal();
}

// Page and popup-page members of a few sizes, written as the storage writes
// them; answered as (file name, text).
std::vector<std::pair<std::string, std::string>> Members()
{
    CXmlTransport transport;
    std::vector<std::pair<std::string, std::string>> out;
    for (std::int32_t count : {0, 1, 4, 12}) {
        CQ7Panel panel(nullptr);
        CQ7Page page(&panel);
        page.SetID(1 + count);
        page.CQ7DMBase::SetName(VARIANT::Bstr("Main " + std::to_string(count)), VARIANT_FALSE);
        FillHolder(panel, page, count);
        CQ7DataModelItem written;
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
    CImageBitmap bitmap;
    if (bitmap.Create(width, height, bits) != S_OK) {
        Fail("cannot make a bitmap");
        return bitmap;
    }
    const std::int32_t bytes = bits / 8;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.Row(y);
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
    const Row rows[] = {
        {"rgba.png", 13, 7, 32, EImageFileFormat::Png, 0},   {"rgb.png", 16, 16, 24, EImageFileFormat::Png, 0},
        {"grey.png", 9, 5, 8, EImageFileFormat::Png, 0},     {"rgb.jpg", 24, 17, 24, EImageFileFormat::Jpeg, 2},
        {"small.jpg", 8, 8, 24, EImageFileFormat::Jpeg, 200}, {"grey.jpg", 16, 9, 8, EImageFileFormat::Jpeg, 50},
        {"rgb.bmp", 7, 3, 24, EImageFileFormat::Bmp, 0},     {"rgba.bmp", 5, 4, 32, EImageFileFormat::Bmp, 0},
    };
    for (const Row& row : rows) {
        std::vector<std::uint8_t> encoded;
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
        GifFileType* out = EGifOpenFileName(path.c_str(), false, &error);
        if (!out) {
            Fail("cannot write " + path);
            continue;
        }
        GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}};
        ColorMapObject* map = GifMakeMapObject(4, colours);
        const int width = 12, height = 10;
        bool ok = map && EGifPutScreenDesc(out, width, height, 2, 0, map) == GIF_OK;
        for (int frame = 0; ok && frame < gif.frames; ++frame) {
            const int w = frame ? 5 : width, h = frame ? 4 : height;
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
                for (int x = 0; x < w; ++x) line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>((x + y + frame) % 4);
                ok = EGifPutLine(out, line.data(), w) == GIF_OK;
            }
        }
        GifFreeMapObject(map);
        if (EGifCloseFile(out, &error) != GIF_OK || !ok) Fail("cannot write " + path);
    }
}

void WriteSettings(const fs::path& folder)
{
    const fs::path file = folder / "written.settings";
    {
        CSettingsStore store(file.string());
        CSettingsBatch batch(store);
        const auto hkcu = SettingsHive::CurrentUser;
        const std::string paste = "Software\\ORV Corp.\\Ravlin5\\Settings\\Paste Controls";
        store.SetDword(hkcu, paste, "Settings", 0x68F);
        store.SetValue(hkcu, paste, "TopLeft", CSettingValue::Binary({10, 0, 11, 0}));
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
    WriteText(folder / "header_blank.settings", text.substr(0, second) + " \n");
    CSettingsStore empty((folder / "empty.settings").string());
    empty.Save();
}

void WriteArchives(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& members,
                   const fs::path& images)
{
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
    write("members.zu5", [&](CFSFile& archive) {
        for (std::size_t i = 0; i < members.size() && i < 4; ++i)
            archive.AddData(members[i].first, reinterpret_cast<const std::uint8_t*>(members[i].second.data()),
                            members[i].second.size());
    });
    write("images.zu5", [&](CFSFile& archive) {
        for (const char* name : {"rgb.png", "small.jpg", "one.gif"}) archive.AddFile((images / name).string(), false);
        archive.AddData("empty.txt", nullptr, 0);
    });
    write("deleted.zu5", [&](CFSFile& archive) {
        const std::string& big = members.back().second;
        archive.AddData("big.xma", reinterpret_cast<const std::uint8_t*>(big.data()), big.size());
        archive.AddData("small.xma", reinterpret_cast<const std::uint8_t*>("x"), 1);
        archive.Delete("big.xma");
    });
}

// Map members written by a panel listing the pages the map target's panels
// list: every section the panel writes, and the same map without images.
void WriteMapMembers(const fs::path& folder)
{
    CXmlTransport transport;
    CQ7Panel panel(nullptr);
    const std::pair<std::int32_t, const char*> pages[] = {{1, "Main"}, {2, "Lights"}, {502, "Menu"}, {503, "Clock"}};
    for (const auto& [id, name] : pages) {
        auto entry = std::make_unique<CPageFileList>();
        entry->SetName(VARIANT::Bstr(name));
        entry->SetPageID(id);
        if (id >= CQ7Panel::kFirstPopupPageID) panel.AddPopupPageFileEntry(&entry, id);
        else panel.AddPageFileEntry(&entry, id);
    }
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
    write("codes_and_buttons.xma");
    CQ7ColImageMap& images = *panel.ImageCollection();
    images.InsertImage(CQ7Image("logo.png", 4, 3, 100, 24, &panel));
    images.AddImageReference("logo.png", 0, 1, 3, 1, "Main", "Power", 1);
    images.AddImageReference("logo.png", 2, 502, 5, 0, "Menu", "Touch", 2);
    images.AddDynamicImageRecord("cam", VARIANT_FALSE);
    images.AddImageReference(std::string(1, CQ7ColImageMap::kDynamicImageMark) + "cam", 0, 2, 6, 2, "Lights",
                             "Camera", 1);
    CQ7ColSoundMap& sounds = *panel.SoundCollection();
    sounds.InsertSound(CQ7Sound("beep.wav", 9, &panel));
    sounds.AddSoundReference("beep.wav", 503, 2, 2, "Clock", "Alarm");
    write("every_section.xma");
}

// External-button members: the template with three keys and a page map
// whose second key overrides it, as the panel writes them, and the same
// with the frame elements of a template file.
void WriteExternalButtonSeeds(const fs::path& folder)
{
    CXmlTransport transport;
    CQ7Panel panel(nullptr);
    auto map = std::make_unique<CQ7ExternalButtonMap>(panel.ButtonServices(), 0, "Keys");
    for (std::int32_t id = 1; id <= 3; ++id) {
        auto button = std::make_unique<CQ7Button>(panel.ButtonServices());
        button->ChangeType(VARIANT::I2(12));
        button->CQ7DMBase::SetID(id);
        button->SetProperty(0x305, VARIANT::I2(static_cast<std::int16_t>(id)));
        button->SetProperty(0x307, VARIANT::Bstr("Key " + std::to_string(id)));
        if (map->AddButton(button.get()) == S_OK) button.release();
    }
    panel.AddExternalButtonMap(std::move(map));
    panel.CopyExternalButtonTemplate(4, "Four");
    CQ7Button* own = nullptr;
    if (panel.GetExternalButton(4, 2, &own) == S_OK) own->SetProperty(0x306, VARIANT::Bool(true));
    CQ7DataModelItem member;
    if (panel.WriteExternalButtons(&member, 0, 0, 0) != S_OK) Fail("external-button member");
    const std::string text = FormatMember(transport, &member);
    WriteText(folder / "external.xma", text);
    std::string withFrame = text;
    const std::size_t name = withFrame.find("</name>");
    if (name != std::string::npos)
        withFrame.insert(name + 7, "<frameImage>frame.png</frameImage><left>20</left><top>10</top>"
                                   "<width>840</width><height>500</height>");
    WriteText(folder / "template.xml", withFrame);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seed_writer <corpus folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    for (const char* sub : {"xml", "page_member", "archive", "settings", "image", "map_member"})
        fs::create_directories(root / sub);
    InitializePropertyDictionary();

    const auto members = Members();
    for (const auto& [name, text] : members) {
        WriteText(root / "xml" / name, text);
        WriteText(root / "page_member" / name, text);
    }
    fs::create_directories(root / "external_buttons");
    WriteExternalButtonSeeds(root / "external_buttons");
    WriteImages(root / "image");
    WriteSettings(root / "settings");
    WriteArchives(root / "archive", members, root / "image");
    WriteMapMembers(root / "map_member");
    TerminatePropertyDictionary();
    return g_failures == 0 ? 0 : 1;
}
