/*
 * Provides a small in-memory model on which undo and redo can be run without panels or files. The
 * document keeps objects by id, and Execute runs a command and its steps on them, gathers the undo
 * records into the outer command and passes it to the history. Undo and Redo pop a command and
 * send it through the same Execute. Snapshots are item trees in a bracketed text form, which a
 * paste reads back to restore an object. While it lives, the document is also the registered
 * target access that answers for ids, names and snapshots.
 */
#include "tests/model/command/TestUndoModel.h"

#include "model/command/QXMemento.h"
#include "model/core/PropertyIds.h"

#include <cstdio>
#include <sstream>

namespace UndoTest {

// ---- text form of item trees ----

namespace {

// Turns each byte into two digits, "OK" into 4f4b, so that blanks, brackets and NULs in a text
// cannot break up the token that Read takes. The loop uses unsigned char because a negative char
// would give an index outside the digits.
std::string Hex(const std::string& s)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Takes lower-case digits alone, as Hex writes them, and refuses an odd length. After a bad digit
// out holds the part decoded so far, so it counts only when the result is true.
bool Unhex(const std::string& s, std::string* out)
{
    if (s.size() % 2) return false;
    out->clear();
    for (std::size_t i = 0; i < s.size(); i += 2) {
        auto v = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
        int hi = v(s[i]), lo = v(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<char>(hi * 16 + lo));
    }
    return true;
}

// Writes id, type and value in brackets, with the children before the closing one: a 16-bit 40
// under id 778 becomes "(778 2 40)". Text starts with an x, so an empty one still leaves a token,
// and a value that is neither text nor integer becomes a dash.
void Write(const CQ7DataModelItem& item, std::string* out)
{
    const VARIANT& v = item.Value();
    *out += "(" + std::to_string(item.PropertyId()) + " " + std::to_string(v.vt()) + " ";
    std::int64_t n = 0;
    if (v.vt() == VT_BSTR)
        *out += "x" + Hex(v.bstrVal());
    else if (v.GetInteger(n))
        *out += std::to_string(n);
    else
        *out += "-";
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) Write(*item.ChildAt(i), out);
    *out += ")";
}

// Reads one item and, by recursion, its children. Null means malformed input; the unique_ptr then
// frees what was built so far, and the stream is left somewhere inside the item.
std::unique_ptr<CQ7DataModelItem> Read(std::istringstream& in)
{
    char open = 0;
    if (!(in >> open) || open != '(') return nullptr;
    std::int32_t id = 0;
    int vt = 0;
    std::string value;
    if (!(in >> id >> vt >> value)) return nullptr;
    // The value token may run into a child's or the item's own bracket.
    std::size_t cut = value.find_first_of("()");
    if (cut != std::string::npos) {
        // Extraction stops at blanks, not brackets, so "(778 2 40)" gives the token "40)". The
        // surplus goes back last character first, so that the stream yields it again in the right
        // order.
        for (std::size_t i = value.size(); i > cut; --i) in.putback(value[i - 1]);
        value.resize(cut);
    }
    auto item = std::make_unique<CQ7DataModelItem>(id);
    VARIANT v;
    std::string text;
    // The dash is tested before the numeric types because std::stoi would throw on it. Such an
    // item keeps its id and children but gets no value.
    if (vt == VT_BSTR && value.size() >= 1 && value[0] == 'x' && Unhex(value.substr(1), &text))
        v = VARIANT::Bstr(text);
    else if (value == "-")
        ;  // a value the text form does not carry
    else if (vt == VT_I1)
        v = VARIANT::I1(static_cast<std::int8_t>(std::stoi(value)));
    else if (vt == VT_UI1)
        v = VARIANT::UI1(static_cast<std::uint8_t>(std::stoi(value)));
    else if (vt == VT_UI2)
        v = VARIANT::UI2(static_cast<std::uint16_t>(std::stoi(value)));
    else if (vt == VT_UI4)
        v = VARIANT::UI4(static_cast<std::uint32_t>(std::stoul(value)));
    else if (vt == VT_I8)
        v = VARIANT::I8(std::stoll(value));
    else if (vt == VT_I2)
        v = VARIANT::I2(static_cast<std::int16_t>(std::stoi(value)));
    else if (vt == VT_I4)
        v = VARIANT::I4(std::stoi(value));
    else if (vt == VT_BOOL)
        v = VARIANT::Bool(std::stoi(value) != 0);
    else if (vt != VT_EMPTY)
        return nullptr;
    if (!v.IsEmpty()) item->SetValue(&v);
    for (;;) {
        char c = 0;
        if (!(in >> c)) return nullptr;
        if (c == ')') return item;
        // Anything but the closing bracket must begin a child. The character goes back because the
        // nested Read expects to see the opening bracket itself.
        in.putback(c);
        auto child = Read(in);
        if (!child) return nullptr;
        item->AddChild(child.release());
    }
}

}  // namespace

std::string TreeToText(const CQ7DataModelItem& item)
{
    std::string out;
    Write(item, &out);
    return out;
}

std::unique_ptr<CQ7DataModelItem> TextToTree(const std::string& text)
{
    // std::stoi and its relatives throw on text that is no number or out of range; that too
    // becomes null. Text behind the first complete item is not looked at.
    try {
        std::istringstream in(text);
        return Read(in);
    } catch (...) {
        return nullptr;
    }
}

HRESULT CTestTransport::FormatText(std::int32_t format, VARIANT* text, CQ7DataModelItem* tree, std::int32_t)
{
    // Counted before the checks, so refused and failing calls are included.
    ++calls;
    if (format != kTransportFormatXmlText) return E_INVALIDARG;
    if (!text || !tree) return E_INVALIDARG;
    // The switch by which a test makes formatting fail. It comes after the argument checks, so bad
    // arguments still give E_INVALIDARG.
    if (fail) return E_FAIL;
    *text = VARIANT::Bstr(TreeToText(*tree));
    return S_OK;
}

HRESULT CTestTransport::ParseText(const VARIANT* text, std::unique_ptr<CQ7DataModelItem>* tree, std::int32_t)
{
    // These refusals leave *tree alone; after them it is overwritten, with null if the text cannot
    // be read.
    if (!text || !tree || text->vt() != VT_BSTR) return E_INVALIDARG;
    *tree = TextToTree(text->bstrVal());
    return *tree ? S_OK : E_FAIL;
}

// ---- the model object ----

CTestModelObject::CTestModelObject(std::int32_t id) : CQ7DMBase(Q7ObjectClass::Button)
{
    // Tests take their limits and old values from these numbers, for example 2048 - 100 for the
    // highest left, so changing one shifts the expected results.
    m_id = id;
    m_left = 10;
    m_top = 10;
    m_width = 100;
    m_height = 50;
    m_name = "Button " + std::to_string(id);
}

HRESULT CTestModelObject::SetOverride(const VARIANT& value)
{
    if (value.vt() != VT_BOOL) return S_FALSE;
    if (value.boolVal() == overrideFlag) return S_OK;
    const VARIANT old = VARIANT::Bool(overrideFlag == VARIANT_TRUE);
    // The old value is recorded before the flag changes. An equal value has already returned S_OK
    // above, without a record.
    RecordUndo(&old);
    overrideFlag = value.boolVal();
    return S_OK;
}

HRESULT CTestModelObject::SetProperty(std::int32_t propertyId, const VARIANT& value)
{
    switch (propertyId) {
    case kPropButtonLeft: return SetLeft(value);
    case kPropButtonTop: return SetTop(value);
    case kPropButtonWidth: return SetWidth(value);
    case kPropButtonHeight: return SetHeight(value);
    case kPropButtonName: return SetName(value, VARIANT_FALSE);
    case kPropButtonOverrideGlobalSettings: return SetOverride(value);
    // S_FALSE and not a failure code, so an unknown property does not stop the remaining steps in
    // Execute.
    default: return S_FALSE;
    }
}

// Writes all fields in a fixed order, so two objects with the same state give the same text.
// Snapshot relies on that to compare the model before and after an undo.
std::unique_ptr<CQ7DataModelItem> CTestModelObject::Write() const
{
    auto item = std::make_unique<CQ7DataModelItem>(kPropButtonButton);
    auto add = [&item](std::int32_t id, VARIANT v) { item->AddChild(new CQ7DataModelItem(id, &v)); };
    add(kPropButtonId, VARIANT::I4(m_id));
    add(kPropButtonLeft, VARIANT::I2(Left()));
    add(kPropButtonTop, VARIANT::I2(Top()));
    add(kPropButtonWidth, VARIANT::I2(Width()));
    add(kPropButtonHeight, VARIANT::I2(Height()));
    add(kPropButtonName, VARIANT::Bstr(m_name));
    add(kPropButtonOverrideGlobalSettings, VARIANT::Bool(overrideFlag == VARIANT_TRUE));
    return item;
}

// Fills the fields directly and not through the setters, so restoring an object makes no undo
// record and checks no bounds. Fields without a child keep their value, and unknown children are
// skipped.
HRESULT CTestModelObject::Read(const CQ7DataModelItem& item)
{
    if (item.PropertyId() != kPropButtonButton) return E_INVALIDARG;
    for (std::int32_t i = 0; i < item.ChildCount(); ++i) {
        const CQ7DataModelItem* c = item.ChildAt(i);
        const VARIANT& v = c->Value();
        switch (c->PropertyId()) {
        case kPropButtonId: m_id = v.lVal(); break;
        case kPropButtonLeft: m_left = v.iVal(); break;
        case kPropButtonTop: m_top = v.iVal(); break;
        case kPropButtonWidth: m_width = v.iVal(); break;
        case kPropButtonHeight: m_height = v.iVal(); break;
        case kPropButtonName: m_name = v.bstrVal(); break;
        case kPropButtonOverrideGlobalSettings: overrideFlag = v.boolVal(); break;
        default: break;
        }
    }
    return S_OK;
}

// ---- the document ----

CTestDocument::CTestDocument() : CQ7DMBase(Q7ObjectClass::Page), history(this, &settings)
{
    m_id = kPageId;
    SetTransport(&transport);
    // The target access is global. The former one is kept and put back by the destructor, so
    // documents that overlap have to end in the reverse order of their creation.
    m_previousAccess = GetUndoTargetAccess();
    SetUndoTargetAccess(this);
}

CTestDocument::~CTestDocument() { SetUndoTargetAccess(m_previousAccess); }

CTestModelObject* CTestDocument::Find(std::int32_t id) const
{
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second.get();
}

// An id already in use would have its object replaced and destroyed, so the create and paste steps
// check with Find first. The map owns the object; the pointer returned is for use only.
CTestModelObject* CTestDocument::Add(std::int32_t id)
{
    auto obj = std::make_unique<CTestModelObject>(id);
    obj->SetTransport(&transport);
    CTestModelObject* raw = obj.get();
    m_objects[id] = std::move(obj);
    return raw;
}

std::string CTestDocument::Snapshot() const
{
    std::string out;
    for (const auto& [id, obj] : m_objects) out += TreeToText(*obj->Write());
    return out;
}

// Runs one command without looking at its sub-commands. RecordUndo leaves its record in the
// command set at that time, hence the step is put in place first and the previous one restored at
// the end.
HRESULT CTestDocument::ExecuteStep(CQ8Command* step)
{
    ++executedSteps;
    if (step->Type() != CT_Button) return E_INVALIDARG;
    const std::int32_t id = step->ButtonID();
    CQ8Command* previous = GetCommand();
    SetCommand(step);
    HRESULT hr = S_OK;
    switch (step->Action()) {
    case CA_SetValue: {
        CTestModelObject* obj = Find(id);
        CQ7DataModelItem* item = step->DataItem();
        if (!obj || !item) {
            hr = E_INVALIDARG;
            break;
        }
        // The object's setters record into its own command, not the document's, so it needs the
        // step as well. Putting the old one back keeps it from holding a pointer to a command that
        // may be freed later.
        CQ8Command* objPrevious = obj->GetCommand();
        obj->SetCommand(step);
        hr = obj->SetProperty(item->PropertyId(), item->Value());
        obj->SetCommand(objPrevious);
        break;
    }
    case CA_Create:
        if (id <= 0 || Find(id)) {
            hr = S_FALSE;
            break;
        }
        // The new object exists before the record is made, so that the
        // redo snapshot can hold it.
        Add(id);
        RecordUndo(nullptr);
        break;
    case CA_Destroy:
        if (!Find(id)) {
            hr = S_FALSE;
            break;
        }
        // Recorded before the erase, because WriteSnapshot finds the button by id. The other way
        // round the snapshot would fail and there would be nothing to restore from.
        RecordUndo(nullptr);
        m_objects.erase(id);
        break;
    case CA_Paste: {
        auto tree = TextToTree(step->Text());
        CQ7DataModelItem* button = nullptr;
        // The snapshot text has the button inside a page item, as WriteSnapshot builds it, so it
        // has to be searched for below the root.
        if (!tree || CQ7DataModelItem::FindItem(tree.get(), kPropButtonButton, &button) != S_OK) {
            hr = E_INVALIDARG;
            break;
        }
        // A throwaway object that reads the tree just to learn the id, so an id in use is noticed
        // before the model is touched.
        CTestModelObject probe(0);
        probe.Read(*button);
        if (Find(probe.ID())) {
            hr = S_FALSE;
            break;
        }
        // The paste command need not name a button. The id from the text goes into the step before
        // the record is made, so that the record refers to the object about to appear.
        step->SetButtonID(probe.ID());
        RecordUndo(nullptr);
        Add(probe.ID())->Read(*button);
        break;
    }
    default:
        hr = S_FALSE;
        break;
    }
    SetCommand(previous);
    step->SetResult(hr);
    return hr;
}

HRESULT CTestDocument::Execute(CQ8Command* command)
{
    // For a composite this result is overwritten by those of the steps, so a root that cannot be
    // run itself does not decide the answer.
    HRESULT hr = ExecuteStep(command);
    if (command->IsComposite()) {
        command->ResetSubCommandIterator();
        while (CQ8Command* step = command->NextSubCommand()) {
            if (step->IsQueued()) continue;
            hr = ExecuteStep(step);
            if (command->IsUndoable()) {
                // The first record met is moved to the outer command and later ones are folded
                // into it. Three recording steps thus end as one memento and one undo.
                if (!command->Memento() && step->Memento())
                    command->SetMemento(step->TakeMemento());
                else
                    CQ7DMBase::MergeMementos(command, step);
            }
            // S_FALSE does not stop the loop; a failure code does. The records gathered until then
            // stay with the command and are still pushed below.
            if (FAILED(hr)) break;
        }
        command->ResetSubCommandIterator();
    }
    // Commands that recorded nothing or name no panel stay out of the history.
    if (command->Memento() && command->PanelID() > 0) history.PushUndo(command);
    return hr;
}

HRESULT CTestDocument::Undo()
{
    CQ8Command* command = nullptr;
    HRESULT hr = history.PopUndoCommand(&command);
    if (hr != S_OK) return hr;
    // The popped command takes the same way as a new one, with its steps and result handled alike.
    // Any popping result other than S_OK, such as for an empty history, is returned without
    // running anything.
    return Execute(command);
}

HRESULT CTestDocument::Redo()
{
    CQ8Command* command = nullptr;
    HRESULT hr = history.PopRedoCommand(&command);
    if (hr != S_OK) return hr;
    return Execute(command);
}

HRESULT CTestDocument::GetTargetNumber(const CQ8Command& command, UndoTarget target, std::int32_t* out)
{
    switch (target) {
    case UndoTarget::Panel: *out = kPanelId; return S_OK;
    case UndoTarget::Page: *out = kPageId; return S_OK;
    case UndoTarget::Button:
        // A button that has been destroyed is no longer answered for, and *out is left alone.
        if (!Find(command.ButtonID())) return S_FALSE;
        *out = command.ButtonID();
        return S_OK;
    default: return S_FALSE;
    }
}

HRESULT CTestDocument::GetTargetName(const CQ8Command&, UndoTarget target, std::string* out)
{
    if (target != UndoTarget::Page) return S_FALSE;
    *out = m_name;
    return S_OK;
}

HRESULT CTestDocument::GetPopupType(const CQ8Command&, std::int32_t*) { return S_FALSE; }

HRESULT CTestDocument::WriteSnapshot(const CQ8Command& command, UndoSnapshot kind, const UndoSnapshotArgs&,
                                     CQ7DataModelItem* parent)
{
    // Both kinds write the whole button, override flag included. The parent receives the page item
    // when everything has succeeded, so a failure adds nothing to it.
    if (kind != UndoSnapshot::Button && kind != UndoSnapshot::ButtonOverride) return E_NOTIMPL;
    CTestModelObject* obj = Find(command.ButtonID());
    if (!obj) return E_FAIL;
    auto page = std::make_unique<CQ7DataModelItem>(0x201);
    page->AddChild(obj->Write().release());
    parent->AddChild(page.release());
    return S_OK;
}

// The history only carries these pointers back into commands; the test
// executor finds its objects by id.
HRESULT CTestDocument::FindOpenPanel(std::int32_t panelId, CQ7Panel** out)
{
    if (panelId != kPanelId) return S_FALSE;
    *out = reinterpret_cast<CQ7Panel*>(this);
    return S_OK;
}

HRESULT CTestDocument::FindPage(CQ7Panel*, std::int32_t pageId, CQ7Page** out)
{
    if (pageId != kPageId) return S_FALSE;
    *out = reinterpret_cast<CQ7Page*>(this);
    return S_OK;
}

HRESULT CTestDocument::FindPopupPage(CQ7Panel*, std::int32_t, CQ7PopupPage**) { return S_FALSE; }

HRESULT CTestDocument::FindButtonOnPage(CQ7Page*, std::int32_t buttonId, CQ7Button** out)
{
    // Unlike the panel and page, which are compared with fixed ids, the button is looked up, so a
    // destroyed one gives S_FALSE and no stale pointer.
    CTestModelObject* obj = Find(buttonId);
    if (!obj) return S_FALSE;
    *out = reinterpret_cast<CQ7Button*>(obj);
    return S_OK;
}

HRESULT CTestDocument::FindButtonOnPopupPage(CQ7PopupPage*, std::int32_t, CQ7Button**) { return S_FALSE; }

std::unique_ptr<CQ8Command> MakeSetValue(std::int32_t buttonId, std::int32_t propertyId, const VARIANT& value)
{
    return std::make_unique<CQ8Command>(CA_SetValue, CT_Button, VARIANT::I4(propertyId), value, kPanelId, kPageId,
                                        buttonId, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Without a property id the command has no data item, which is enough for create and destroy since
// ExecuteStep reads just the button id for them.
std::unique_ptr<CQ8Command> MakeButtonCommand(std::int32_t action, std::int32_t buttonId)
{
    return std::make_unique<CQ8Command>(action, CT_Button, VARIANT(), VARIANT(), kPanelId, kPageId, buttonId, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0);
}

}  // namespace UndoTest
