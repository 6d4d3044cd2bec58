/*
 * Turns archive members into page and popup-page objects and back, and checks members without
 * building objects. ReadMember serves both kinds: it gets the member's tree from a running
 * read-ahead or from the controller, tests it with HoldsPage, fills a new object and then settles
 * its name and file name by the panel's list. BeginReads and EndReads bracket a run of such reads
 * through m_readAhead and m_readAheadPanel; a direct write ends the run. Writing builds the whole
 * tree before WriteTree picks the destination, while the queueing methods leave that work to a
 * CMemberWriteQueue. The checks outline a document and ask DescribeFailure for the reason when
 * that fails.
 */
#include "storage/CPageMemberStore.h"

#include "model/core/CQ7DataModelItem.h"
#include "model/core/ModelTrace.h"
#include "model/core/PropertyIds.h"
#include "model/core/TextCompare.h"
#include "model/panel/CQ7Panel.h"
#include "model/panel/CQ7PopupPage.h"
#include "platform/file/FilePaths.h"
#include "storage/CArchiveTransport.h"
#include "storage/CTransportController.h"

#include <algorithm>
#include <exception>
#include <new>
#include <type_traits>

namespace {

// Given when the transport reports S_OK yet hands back no tree, so that callers can tell this from
// a failure of the transport itself.
constexpr HRESULT kNoTree = MakeHResult(0xF0000806u);
// Given when the tree was parsed but HoldsPage finds no page in it.
constexpr HRESULT kInvalidMember = MakeHResult(0xF0000800u);
// The transport's kind for a plain file written in the XML format.
constexpr std::int32_t kPlainXmlFile = 1;

// The place has to be set before the message it belongs to. The text goes through "%s", so a
// percent sign in it is never taken as a format.
void TraceStore(const char* text, int line)
{
    TraceWhere(TracePlace{"Q7PanelSerialization", line});
    TraceMessage("%s", text);
}

// The member names that reach the archive or a folder: plain names only.
bool IsMemberName(const std::string& name, int line)
{
    // The line comes from the caller, so the trace points at the refusing method and not at this
    // helper. Code that only checks or reads ahead calls IsPlainName directly and leaves no trace.
    if (IsPlainName(name)) return true;
    TraceWhere(TracePlace{"Q7PanelSerialization", line});
    TraceMessage("ERROR: Refused page member name ->%s<-\n", name.c_str());
    return false;
}

// Adds a separator only where one is needed: "out" and "A.xml" give "out/A.xml", "out/" gives the
// same, and an empty folder leaves the bare name.
std::string InFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + "/" + name;
}

// A page or popup-page member holds a panel element with a page in it;
// anything else is another kind of document, never an empty page.
bool HoldsPage(const CQ7DataModelItem& root)
{
    // The root itself must be the panel element, and only its direct children are searched. An
    // outline two levels deep is therefore enough for this test, which the checks below rely on.
    if (root.PropertyId() != kPropPanelPanel) return false;
    for (std::int32_t i = 0; i < root.ChildCount(); ++i)
        if (root.ChildAt(i) && root.ChildAt(i)->PropertyId() == kPropPagePage) return true;
    return false;
}

// Callers test both the result and the pointer, as S_OK with a null entry also counts as not
// found.
HRESULT FindEntry(CQ7Panel& panel, bool popup, const std::string& name, CPageFileList** entry)
{
    return popup ? panel.FindPopupPageFileEntry(name, entry) : panel.FindPageFileEntry(name, entry);
}

}  // namespace

CPageMemberStore::CPageMemberStore(CTransportController& controller) : m_controller(controller) {}

// The kind of page follows from the type of out. *out is assigned only after every step has
// succeeded, so on a failure the caller's pointer keeps what it held.
template <class Object>
HRESULT CPageMemberStore::ReadMember(CQ7Panel* panel, const std::string& name, const std::string& memberFile,
                                     std::unique_ptr<Object>* out)
{
    // Known at compile time, because the two classes have different readers with different
    // parameters: each branch under "if constexpr" is compiled only for the class that has the
    // call.
    constexpr bool popup = std::is_same_v<Object, CQ7PopupPage>;
    if (!panel || !out) return E_INVALIDARG;
    if (!IsMemberName(memberFile, __LINE__)) return E_ACCESSDENIED;
    HRESULT hr = S_OK;
    // A read-ahead for the panel's archive takes the tree back to free it.
    CMemberReadAhead* readAhead =
        m_readAhead && m_readAheadPanel == panel && m_readAhead->Key() == panel->ArchiveHandle() ? m_readAhead.get()
                                                                                                 : nullptr;
    std::unique_ptr<CQ7DataModelItem> tree;
    // Must stay declared after tree: locals are destroyed in reverse order, so this runs while
    // tree still exists. It covers every way out from here on, failures and exceptions included;
    // without a read-ahead the unique_ptr frees the tree on this thread.
    struct GiveBack {
        CMemberReadAhead* to;
        std::unique_ptr<CQ7DataModelItem>& tree;
        ~GiveBack()
        {
            if (to) to->GiveBack(std::move(tree));
        }
    } giveBack{readAhead, tree};
    try {
        // readAhead is null unless both the panel and its current archive key match, so a panel
        // whose key has changed since BeginReads is read directly. When Take returns false the
        // member is parsed here; when it returns true its result stands, and a failure is not
        // tried a second time.
        if (!readAhead || !readAhead->Take(memberFile, &hr, &tree))
            hr = m_controller.DoOpenAndParse(panel->ArchiveHandle(), memberFile, &tree, nullptr);
        if (hr != S_OK) {
            TraceStore("ERROR: hResult from OpenAndParse was not S_OK\n", __LINE__);
            return hr;
        }
        if (!tree) {
            TraceStore("ERROR: The DataModelItem returned from the transport is NULL\n", __LINE__);
            return kNoTree;
        }
        if (!HoldsPage(*tree)) {
            TraceStore("ERROR: The member holds no page\n", __LINE__);
            return kInvalidMember;
        }
        auto object = std::make_unique<Object>(panel);
        object->GetOwnState()->SetNumber(1);
        CPageFileList* entry = nullptr;
        // A missing entry is no error yet: the object merely goes without the list's id. The
        // lookup after the read decides whether the call fails.
        if (FindEntry(*panel, popup, name, &entry) == S_OK && entry) {
            object->SetID(VARIANT::I4(entry->EntryPageID()));
            // The list keeps the popup type; a member that names one sets
            // its own while it is read.
            if constexpr (popup) object->SetPopupType(VARIANT::I2(static_cast<std::int16_t>(entry->PopupType())));
        }
        if constexpr (popup)
            hr = object->ReadPopupPageData(tree.get(), panel, 0, 0, 0, 0);
        else
            hr = object->ReadPageData(tree.get(), nullptr, 0, 0, 0, 0);
        if (hr != S_OK) return hr;
        // The list's name holds, whatever the member calls the page.
        if (object->Name() != name) object->CQ7DMBase::SetName(VARIANT::Bstr(name), VARIANT_FALSE);
        // Looked up again instead of keeping the pointer from before the read. This time the entry
        // is required: S_OK without an entry becomes S_FALSE, and any other result is passed on.
        entry = nullptr;
        hr = FindEntry(*panel, popup, name, &entry);
        if (hr != S_OK || !entry) {
            TraceStore(popup ? "ERROR: Popup Page Name did not match Panel Popup Page List\n"
                             : "ERROR: Page Name did not match Panel Page List\n",
                       __LINE__);
            return hr == S_OK ? S_FALSE : hr;
        }
        // The name followed by ".xml" as a rule, also when the list writes
        // it in other letter case. A rename or an older file can list
        // another member: the page keeps that one, and only a listed file
        // that cannot name a member gives way to one the name gives.
        const std::string& listed = entry->EntryFile();
        std::string file = name + ".xml";
        // For the name "Main", a listed "MAIN.XML" gives "Main.xml", a listed "Old.xml" stays
        // "Old.xml", and a listed name that is not plain is replaced by what PageMemberFileName
        // makes of it.
        if (!TextCompare::EqualsNoCase(listed, file))
            file = IsPlainName(listed) ? listed : panel->PageMemberFileName(name, listed);
        object->SetFileName(VARIANT::Bstr(file));
        *out = std::move(object);
        return S_OK;
    } catch (const std::exception&) {
        // A failed allocation or value conversion inside the readers.
        return FAILED(hr) ? hr : E_FAIL;
    }
}

bool CPageMemberStore::BeginReads(CQ7Panel* panel, const std::vector<std::string>& members)
{
    // One read-ahead at a time: a second call, even for the same panel, is refused until EndReads.
    // The key -1 means that no archive is open.
    if (!panel || m_readAhead || panel->ArchiveHandle() == -1) return false;
    // Names that are not plain are refused by the read itself.
    std::vector<std::string> names;
    try {
        names.reserve(members.size());
        for (const std::string& member : members)
            if (IsPlainName(member)) names.push_back(member);
        // The smaller limit wins, so either one being 0 turns reading ahead off. The count is
        // taken here because names is moved away in the next step.
        const unsigned threads = std::min(m_readThreads, CMemberReadAhead::ThreadsFor(names.size()));
        if (threads == 0) return false;
        m_readAhead = std::make_unique<CMemberReadAhead>(m_controller, panel->ArchiveHandle(), std::move(names), threads);
        // A read-ahead that serves nothing is dropped at once; kept, it would make every later
        // BeginReads return false.
        if (!m_readAhead->Serving()) {
            m_readAhead.reset();
            return false;
        }
    } catch (const std::exception&) {
        m_readAhead.reset();
        return false;
    }
    // Set only once the read-ahead is known to work, so the two members are either both set or
    // both null.
    m_readAheadPanel = panel;
    return true;
}

// Does nothing for a panel other than the one being read for. ReadMember holds a bare pointer to
// the read-ahead until it returns, so this must not be called for the panel while one of its reads
// is running.
void CPageMemberStore::EndReads(CQ7Panel* panel)
{
    if (!m_readAhead || panel != m_readAheadPanel) return;
    m_readAhead.reset();
    m_readAheadPanel = nullptr;
}

std::string CPageMemberStore::DescribeFailure(CQ7Panel* panel, const std::string& memberFile, bool popup)
{
    // Each step of the read in turn, so that the user learns which failed.
    (void)popup;
    if (!panel) return std::string();
    if (!IsPlainName(memberFile)) return "its name is not a plain file name";
    const std::int32_t key = panel->ArchiveHandle();
    if (key == -1) return "the project file is not open";
    try {
        // The order matters: each step presumes that the ones before it succeeded, so the first
        // one to fail names the cause.
        if (m_controller.MemberExists(key, memberFile, 0, nullptr) != S_OK) return "it is missing from the project file";
        const std::string damage = m_controller.MemberDamage(key, memberFile);
        if (!damage.empty()) return damage;
        VARIANT text;
        std::vector<CArchiveListEntry> listed;
        // Only a single listed entry of size 0 counts as empty. A listing that fails or gives
        // several entries settles nothing, and the next step decides.
        if (m_controller.ListMembers(key, memberFile, &listed) == S_OK && listed.size() == 1 && listed[0].m_size == 0)
            return "it is empty";
        if (m_controller.ReadMemberText(key, memberFile, &text) != S_OK)
            return "its bytes cannot be unpacked (damaged compression or cipher)";
        if (text.vt() != VT_BSTR || text.bstrVal().empty()) return "it holds no text";
        std::unique_ptr<CQ7DataModelItem> tree;
        if (m_controller.ParseText(&text, &tree, nullptr) != S_OK || !tree) return "it is not well-formed XML";
        if (!HoldsPage(*tree)) return "it holds another kind of document, not a page";
        // Reached when every step here succeeds. With a panel the answer is thus never empty,
        // which matters because CheckMember's callers take an empty text to mean a readable
        // member.
        return "the page in it cannot be read";
    } catch (const std::exception&) {
        return "it cannot be read";
    }
}

std::string CPageMemberStore::CheckMember(CQ7Panel* panel, const std::string& memberFile, bool popup)
{
    if (!panel) return std::string();
    if (!IsPlainName(memberFile)) return "its name is not a plain file name";
    try {
        // The panel element and the page element under it are all a page
        // member needs to show what it holds.
        std::unique_ptr<CQ7DataModelItem> outline;
        const HRESULT hr = m_controller.OpenAndOutline(panel->ArchiveHandle(), memberFile, 2, &outline);
        if (hr == S_OK && outline) return HoldsPage(*outline) ? std::string() : "it holds another kind of document, not a page";
    } catch (const std::exception&) {
    }
    // Reached after a failed result, a missing outline or an exception. The slower reading step by
    // step is done only for members that did not pass.
    return DescribeFailure(panel, memberFile, popup);
}

std::vector<std::string> CPageMemberStore::CheckMembers(CQ7Panel* panel,
                                                        const std::vector<std::pair<std::string, bool>>& members)
{
    // Starts with an empty reason for each member, which stands for readable; with a null panel
    // they all stay empty.
    std::vector<std::string> reasons(members.size());
    if (!panel) return reasons;
    // The panel element and the page element under it, as CheckMember
    // outlines them; the names that are not plain are not looked up.
    std::vector<std::string> names;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!IsPlainName(members[i].first)) {
            reasons[i] = "its name is not a plain file name";
            continue;
        }
        names.push_back(members[i].first);
        // Maps a position in names back to the caller's list. With the second of three names
        // refused, at holds 0 and 2, so outlines[1] fills reasons[2].
        at.push_back(i);
    }
    std::vector<CTransportController::COutline> outlines;
    bool outlined = true;
    try {
        m_controller.OpenAndOutlineAll(panel->ArchiveHandle(), names, 2, &HoldsPage, &outlines);
    } catch (const std::exception&) {
        // Out of memory while setting up: the members are checked one by one.
        outlined = false;
    }
    for (std::size_t k = 0; k < at.size(); ++k) {
        const auto& [memberFile, popup] = members[at[k]];
        if (!outlined) {
            reasons[at[k]] = CheckMember(panel, memberFile, popup);
            continue;
        }
        // Indexed by k and not by at[k]: the outlines belong to names, which lacks the refused
        // members.
        const CTransportController::COutline& outline = outlines[k];
        if (!outline.failed && outline.result == S_OK && outline.hasTree)
            reasons[at[k]] = outline.passes ? std::string() : "it holds another kind of document, not a page";
        else
            reasons[at[k]] = DescribeFailure(panel, memberFile, popup);
    }
    return reasons;
}

HRESULT CPageMemberStore::ReadPageMember(CQ7Panel* panel, const std::string& pageName,
                                         const std::string& memberFile, std::unique_ptr<CQ7Page>* page)
{
    return ReadMember(panel, pageName, memberFile, page);
}

HRESULT CPageMemberStore::ReadPopupPageMember(CQ7Panel* panel, const std::string& popupName,
                                              const std::string& memberFile,
                                              std::unique_ptr<CQ7PopupPage>* popupPage)
{
    return ReadMember(panel, popupName, memberFile, popupPage);
}

// Even a write to the transfer folder ends the panel's read-ahead; later reads then go to the
// controller until BeginReads is called again.
HRESULT CPageMemberStore::WriteTree(CQ7Panel& panel, const std::string& memberName, CQ7DataModelItem* tree)
{
    // Texts read ahead would no longer be the members' own.
    EndReads(&panel);
    if (panel.GetWritingForTransfer() == VARIANT_TRUE)
        return m_controller.Write(kPlainXmlFile, InFolder(panel.TransferFolder(), memberName), tree, nullptr);
    return m_controller.DoWrite(panel.ArchiveHandle(), memberName, tree, nullptr);
}

HRESULT CPageMemberStore::WritePageMember(CQ7Panel* panel, const VARIANT& target, CQ7Page* page,
                                          VARIANT_BOOL flag)
{
    if (!panel || !page || target.vt() != VT_BSTR) return E_INVALIDARG;
    if (!IsMemberName(target.bstrVal(), __LINE__)) return E_ACCESSDENIED;
    auto root = std::unique_ptr<CQ7DataModelItem>(new (std::nothrow) CQ7DataModelItem());
    if (!root) {
        TraceStore("ERROR: Unable to allocate a DataModelItem", __LINE__);
        return E_OUTOFMEMORY;
    }
    // The tree is complete before WriteTree is called, so a page that fails to serialize neither
    // touches the stored member nor ends a read-ahead.
    const HRESULT hr = page->WritePageData(root.get(), 2, 1, 1, flag ? -1 : 0, 0, 0);
    if (hr != S_OK) {
        TraceStore("ERROR: Page Serialization Error", __LINE__);
        return hr;
    }
    return WriteTree(*panel, target.bstrVal(), root.get());
}

HRESULT CPageMemberStore::WritePopupPageMember(CQ7Panel* panel, const VARIANT& target, CQ7PopupPage* popupPage,
                                               VARIANT_BOOL /*flag: popup pages carry no external buttons*/)
{
    if (!panel || !popupPage || target.vt() != VT_BSTR) return E_INVALIDARG;
    if (!IsMemberName(target.bstrVal(), __LINE__)) return E_ACCESSDENIED;
    auto root = std::unique_ptr<CQ7DataModelItem>(new (std::nothrow) CQ7DataModelItem());
    if (!root) {
        TraceStore("ERROR: Unable to allocate a DataModelItem", __LINE__);
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = popupPage->WritePopupPageData(root.get(), 2, 1, 1, 0, 0);
    if (hr != S_OK) {
        TraceStore("ERROR: Popup Page Serialization Error", __LINE__);
        return hr;
    }
    return WriteTree(*panel, target.bstrVal(), root.get());
}

namespace {

// The queued member's result, told with the trace its writing by hand gives.
CMemberWriteQueue::Finished TracedFinish(const char* trace, CMemberWriteQueue::Finished finished)
{
    // Only the pointer to the trace text is captured, so it must outlive the queued job, as string
    // literals do. A given finished has the last word on the result; without one hr passes through
    // unchanged.
    return [trace, finished = std::move(finished)](HRESULT hr, bool treeMade) {
        if (!treeMade) TraceStore(trace, __LINE__);
        return finished ? finished(hr, treeMade) : hr;
    };
}

}  // namespace

// The panel is only checked for null; where the member goes is fixed by the key the queue was made
// with. The page is captured as a bare pointer and must stay alive until the queue is flushed.
HRESULT CPageMemberStore::QueuePageMember(CMemberWriteQueue& queue, CQ7Panel* panel, const VARIANT& target,
                                          CQ7Page* page, VARIANT_BOOL flag, CMemberWriteQueue::Finished finished)
{
    if (!panel || !page || target.vt() != VT_BSTR) return E_INVALIDARG;
    if (!IsMemberName(target.bstrVal(), __LINE__)) return E_ACCESSDENIED;
    const std::int32_t external = flag ? -1 : 0;
    queue.Submit(
        target.bstrVal(),
        [page, external](CQ7DataModelItem* root) { return page->WritePageData(root, 2, 1, 1, external, 0, 0); },
        TracedFinish("ERROR: Page Serialization Error", std::move(finished)));
    // Says only that the member was handed to the queue. Its real result reaches finished and
    // Flush; after one of the early returns above finished is never called.
    return S_OK;
}

// Takes no flag, as the popup writer has no parameter for external buttons. The popup page is
// captured by pointer and has to outlive the flush too.
HRESULT CPageMemberStore::QueuePopupPageMember(CMemberWriteQueue& queue, CQ7Panel* panel, const VARIANT& target,
                                               CQ7PopupPage* popupPage, CMemberWriteQueue::Finished finished)
{
    if (!panel || !popupPage || target.vt() != VT_BSTR) return E_INVALIDARG;
    if (!IsMemberName(target.bstrVal(), __LINE__)) return E_ACCESSDENIED;
    queue.Submit(
        target.bstrVal(),
        [popupPage](CQ7DataModelItem* root) { return popupPage->WritePopupPageData(root, 2, 1, 1, 0, 0); },
        TracedFinish("ERROR: Popup Page Serialization Error", std::move(finished)));
    return S_OK;
}
