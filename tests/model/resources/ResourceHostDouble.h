// A panel double for the resource tests: a private resource folder with its
// "_THUMB" folder, pages that may start unloaded, buttons with touch maps and
// states with bitmap entries, mask images and sounds. The setters record
// undo like the real ones (the old value into the current command), and
// generated commands queue here.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "model/command/Q8Command.h"
#include "model/resources/IQ7ResourceHost.h"
#include "support/ScopedTempFolder.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <cstdio>
#include <sys/stat.h>

namespace ResourceTest {

// Supplies an in-memory panel for the resource tests, with a real temporary folder for the files.
// The model code sees only CQ7DMBase pointers; the fake structs own those objects and keep the
// texts beside them, and each getter or setter finds its struct again by comparing addresses.
// Tests build the tree with AddPage, AddButton and AddState in that order, run the code, then read
// the public vectors. A setter checks its arguments first, records the old text as undo, and only
// then stores the new one.
class FakeObject : public CQ7DMBase {
public:
    explicit FakeObject(const std::string& name) { m_name = name; }
};

// The object serves as the identity handed to the model code. The file names beside it are what
// the host's getters return and its setters change.
struct FakeState {
    std::unique_ptr<FakeObject> object;
    std::vector<std::string> bitmaps;
    std::string mask;
    std::string sound;
};

struct FakeButton {
    std::unique_ptr<FakeObject> object;
    std::string touchMap;
    std::map<std::int32_t, FakeState> states;
};

struct FakePage {
    std::unique_ptr<FakeObject> object;
    // An unloaded page exists but GetReferencePage does not give it out until ResolveReference has
    // been called for it.
    bool loaded = true;
    // A page can carry images and sound itself, without a button; GetReferenceState reaches this
    // state when its button is null.
    FakeState ownState;
    std::map<std::int32_t, FakeButton> buttons;
};

class ResourceHostDouble : public IQ7ResourceHost {
public:
    // The image folder is made before the thumbnail folder inside it, and the input folder is kept
    // apart so that test files do not count as stored resources.
    ResourceHostDouble() : m_root(m_temp.Path()), m_folder(m_root + "/RVL51Res")
    {
        ::mkdir(m_folder.c_str(), 0700);
        ::mkdir((m_folder + "/_THUMB").c_str(), 0700);
        ::mkdir((m_root + "/in").c_str(), 0700);
    }

    // Where test files are made before they are imported.
    std::string Input(const std::string& name) const { return m_root + "/in/" + name; }
    std::string Stored(const std::string& name) const { return m_folder + "/" + name; }
    std::string Thumb(const std::string& name) const { return m_folder + "/_THUMB/" + name; }
    const std::string& Root() const { return m_root; }

    // The reference stays valid while more pages are added, because a map does not move its
    // elements. Using an id twice replaces the page's objects but keeps its buttons.
    FakePage& AddPage(std::int32_t id, const std::string& name, bool loaded = true)
    {
        FakePage& page = m_pages[id];
        page.object = std::make_unique<FakeObject>(name);
        page.object->SetID(id);
        page.ownState.object = std::make_unique<FakeObject>(name + " state");
        page.loaded = loaded;
        return page;
    }
    // Add the page first: an unknown page id would create an entry with no object behind it.
    FakeButton& AddButton(std::int32_t pageId, std::int32_t id, const std::string& name)
    {
        FakeButton& button = m_pages[pageId].buttons[id];
        button.object = std::make_unique<FakeObject>(name);
        button.object->SetID(id);
        return button;
    }
    // Needs its page and button in place for the same reason. States are told apart by number, so
    // their object gets no id.
    FakeState& AddState(std::int32_t pageId, std::int32_t buttonId, std::int32_t number)
    {
        FakeState& state = m_pages[pageId].buttons[buttonId].states[number];
        state.object = std::make_unique<FakeObject>("state");
        return state;
    }
    FakePage& Page(std::int32_t id) { return m_pages[id]; }

    // ---- IQ7ResourceHost ----
    std::int32_t GetResourcePanelID() const override { return 1; }
    HRESULT GetImageFolder(std::string* out) const override
    {
        if (!out) return E_INVALIDARG;
        *out = m_folder;
        return S_OK;
    }
    HRESULT GetThumbnailFolder(std::string* out) const override
    {
        if (!out) return E_INVALIDARG;
        *out = m_folder + "/_THUMB";
        return S_OK;
    }
    VARIANT_BOOL GetNoRedoFlag() const override { return noRedo; }
    // An existing target is replaced. The result of the removal is ignored, since having no target
    // is the normal case; the rename works because all folders lie under one root.
    HRESULT MoveFileORV(const std::string& source, const std::string& target) override
    {
        ::unlink(target.c_str());
        return std::rename(source.c_str(), target.c_str()) == 0 ? S_OK : E_FAIL;
    }
    void AddRemovedResource(const std::string& name) override { removed.push_back(name); }
    // Takes out only the first match, so a name added twice needs two calls. It returns right
    // after erase, which invalidates the iterator.
    HRESULT RemoveRemovedResource(const std::string& name) override
    {
        for (auto it = removed.begin(); it != removed.end(); ++it)
            if (*it == name) {
                removed.erase(it);
                return S_OK;
            }
        return 1;
    }
    HRESULT GetFilenameLimit(std::int32_t* limit) const override
    {
        // 0, the starting value, means that no limit is set: the call gives 1 and leaves the out
        // parameter alone.
        if (filenameLimit <= 0) return 1;
        *limit = filenameLimit;
        return S_OK;
    }
    HRESULT QueueCommand(std::unique_ptr<CQ8Command> command) override
    {
        // The command is kept and not run, so a test can inspect what was generated.
        queued.push_back(std::move(command));
        return S_OK;
    }
    HRESULT NotifySoundChange(const std::string& soundName) override
    {
        soundChanges.push_back(soundName);
        return S_OK;
    }
    CQ7DMBase* GetReferencePage(std::int32_t pageId) override
    {
        auto it = m_pages.find(pageId);
        // An unloaded page gives null just like an unknown id, which makes the caller go through
        // ResolveReference.
        return it != m_pages.end() && it->second.loaded ? it->second.object.get() : nullptr;
    }
    HRESULT ResolveReference(CQ8Command* command) override
    {
        // The page id wins when it is positive, otherwise the popup id is used: page 0 with popup
        // 500 loads 500.
        std::int32_t id = command->PageID() > 0 ? command->PageID() : command->PopupPageID();
        // Noted before the lookup, so requests for pages that do not exist are recorded too.
        loadRequests.push_back(id);
        auto it = m_pages.find(id);
        if (it == m_pages.end()) return 1;
        it->second.loaded = true;
        return S_OK;
    }
    CQ7DMBase* GetReferenceButton(CQ7DMBase* page, std::int32_t buttonId) override
    {
        FakePage* p = FindPage(page);
        if (!p) return nullptr;
        auto it = p->buttons.find(buttonId);
        return it == p->buttons.end() ? nullptr : it->second.object.get();
    }
    CQ7DMBase* GetReferenceState(CQ7DMBase* page, CQ7DMBase* button, std::int32_t number) override
    {
        FakePage* p = FindPage(page);
        if (!p) return nullptr;
        // Without a button, any number above 0 means the page's own single state; 0 or less finds
        // nothing.
        if (!button) return number > 0 ? p->ownState.object.get() : nullptr;
        // Only buttons of the given page are searched, so a button from another page gives null.
        for (auto& [id, b] : p->buttons)
            if (b.object.get() == button) {
                auto it = b.states.find(number);
                return it == b.states.end() ? nullptr : it->second.object.get();
            }
        return nullptr;
    }
    HRESULT GetTouchMap(CQ7DMBase* button, std::string* out) override
    {
        FakeButton* b = FindButton(button);
        if (!b) return 1;
        *out = b->touchMap;
        return S_OK;
    }
    HRESULT SetTouchMap(CQ7DMBase* button, const VARIANT& value, bool) override
    {
        FakeButton* b = FindButton(button);
        if (!b || value.vt() != VT_BSTR) return 1;
        // Must come before the assignment, or the undo would hold the new text. Calls refused
        // above leave no undo at all.
        Record(button, b->touchMap);
        b->touchMap = value.bstrVal();
        return S_OK;
    }
    std::int32_t GetBitmapEntryCount(CQ7DMBase* state) override
    {
        FakeState* s = FindState(state);
        return s ? static_cast<std::int32_t>(s->bitmaps.size()) : 0;
    }
    HRESULT GetBitmapEntryFileName(CQ7DMBase* state, std::int32_t index, std::string* out) override
    {
        FakeState* s = FindState(state);
        if (!s || index < 0 || index >= static_cast<std::int32_t>(s->bitmaps.size())) return 1;
        *out = s->bitmaps[static_cast<std::size_t>(index)];
        return S_OK;
    }
    HRESULT SetBitmapEntryFileName(CQ7DMBase* state, std::int32_t index, const VARIANT& value, bool) override
    {
        FakeState* s = FindState(state);
        // Only an existing entry can be changed. With two bitmaps, indexes 0 and 1 are accepted
        // and 2 is refused, never appended.
        if (!s || value.vt() != VT_BSTR || index < 0 || index >= static_cast<std::int32_t>(s->bitmaps.size()))
            return 1;
        Record(state, s->bitmaps[static_cast<std::size_t>(index)]);
        s->bitmaps[static_cast<std::size_t>(index)] = value.bstrVal();
        return S_OK;
    }
    HRESULT GetMaskImage(CQ7DMBase* state, std::string* out) override
    {
        FakeState* s = FindState(state);
        if (!s) return 1;
        *out = s->mask;
        return S_OK;
    }
    HRESULT SetMaskImage(CQ7DMBase* state, const VARIANT& value, bool) override
    {
        // The state may belong to a button or to a page itself; FindState covers both.
        FakeState* s = FindState(state);
        if (!s || value.vt() != VT_BSTR) return 1;
        Record(state, s->mask);
        s->mask = value.bstrVal();
        return S_OK;
    }
    HRESULT GetSound(CQ7DMBase* state, std::string* out) override
    {
        FakeState* s = FindState(state);
        if (!s) return 1;
        *out = s->sound;
        return S_OK;
    }
    HRESULT SetSound(CQ7DMBase* state, const VARIANT& value, bool) override
    {
        FakeState* s = FindState(state);
        if (!s || value.vt() != VT_BSTR) return 1;
        Record(state, s->sound);
        s->sound = value.bstrVal();
        return S_OK;
    }

    VARIANT_BOOL noRedo = VARIANT_FALSE;
    std::int32_t filenameLimit = 0;
    std::vector<std::string> removed;
    std::vector<std::unique_ptr<CQ8Command>> queued;
    std::vector<std::string> soundChanges;
    std::vector<std::int32_t> loadRequests;
    // Commands that were current while a setter ran (null: none).
    std::vector<CQ8Command*> setterCommands;

private:
    // Notes the object's current command before recording, so a test can tell which command a
    // change was made under. These pointers are not owned and must not be used once their command
    // is gone.
    void Record(CQ7DMBase* object, const std::string& old)
    {
        setterCommands.push_back(object->GetCommand());
        VARIANT value = VARIANT::Bstr(old);
        object->RecordUndo(&value);
    }
    // Does not look at the loaded flag: a page object already in hand is found either way.
    FakePage* FindPage(CQ7DMBase* page)
    {
        for (auto& [id, p] : m_pages)
            if (p.object.get() == page) return &p;
        return nullptr;
    }
    FakeButton* FindButton(CQ7DMBase* button)
    {
        for (auto& [id, p] : m_pages)
            for (auto& [bid, b] : p.buttons)
                if (b.object.get() == button) return &b;
        return nullptr;
    }
    // Walks the whole tree, the page's own state before those of its buttons, because the pointer
    // says nothing about where it belongs.
    FakeState* FindState(CQ7DMBase* state)
    {
        for (auto& [id, p] : m_pages) {
            if (p.ownState.object.get() == state) return &p.ownState;
            for (auto& [bid, b] : p.buttons)
                for (auto& [n, s] : b.states)
                    if (s.object.get() == state) return &s;
        }
        return nullptr;
    }

    // Has to stay first: the root and folder strings are initialised from it in this order, and it
    // is destroyed after them.
    RavlinTestSupport::ScopedTempFolder m_temp;
    std::string m_root;
    std::string m_folder;
    std::map<std::int32_t, FakePage> m_pages;
};

}  // namespace ResourceTest
