// The page and popup-page members of a project: each page lives in a member
// of its own, read when the page is first needed and written when it is
// saved. Reading takes the member from the panel's open archive; writing
// goes into that archive or, while the panel writes for a transfer, into a
// file of its transfer folder. Member names come from project files and
// commands: only plain names are taken.
#pragma once

#include "platform/Variant.h"
#include "storage/CMemberReadAhead.h"
#include "storage/CMemberWriteQueue.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CQ7DataModelItem;
class CQ7Panel;
class CQ7Page;
class CQ7PopupPage;
class CTransportController;

class CPageMemberStore {
public:
    // The controller is not owned and must outlive the store.
    explicit CPageMemberStore(CTransportController& controller);

    // Reads the member as the page of the list entry of that name, named
    // as the entry and filed under its id (attaching it is the panel's
    // part). 0; 0xF0000806 when no tree came back; the transport's or the
    // page reader's failure; 1 when the list has no entry of the name.
    HRESULT ReadPageMember(CQ7Panel* panel, const std::string& pageName, const std::string& memberFile,
                           std::unique_ptr<CQ7Page>* page);
    HRESULT ReadPopupPageMember(CQ7Panel* panel, const std::string& popupName, const std::string& memberFile,
                                std::unique_ptr<CQ7PopupPage>* popupPage);
    // The members about to be read with ReadPageMember and
    // ReadPopupPageMember for the panel, in that order, read ahead and
    // parsed side by side until EndReads (each read gives what it gives
    // alone). False when nothing is read ahead: too few members, no
    // threads, another read-ahead under way, or members that are not XML
    // texts of the panel's archive.
    bool BeginReads(CQ7Panel* panel, const std::vector<std::string>& members);
    void EndReads(CQ7Panel* panel);
    // The most threads BeginReads takes (0: nothing is read ahead).
    void SetReadThreads(unsigned threads) { m_readThreads = threads; }
    // Why the page (popup page) member cannot be read, in words for the
    // user: the first step of reading it that fails.
    std::string DescribeFailure(CQ7Panel* panel, const std::string& memberFile, bool popup);
    // Whether the member could be read as a page, without building one: its
    // bytes are followed, unpacked and parsed whole, and the document must
    // hold a page. Empty when it can; else why not, as DescribeFailure says.
    std::string CheckMember(CQ7Panel* panel, const std::string& memberFile, bool popup);
    // Every member of the list checked as CheckMember checks it (each name
    // with whether it is a popup page's), the texts parsed side by side;
    // the reasons in the list's order.
    std::vector<std::string> CheckMembers(CQ7Panel* panel, const std::vector<std::pair<std::string, bool>>& members);
    // Writes the page in mode 2 into the member the target (a BSTR) names;
    // flag set adds the page's external buttons. E_INVALIDARG for another
    // target type or a null panel or page, E_ACCESSDENIED for a name that
    // is not plain; else the writer's or the transport's result.
    HRESULT WritePageMember(CQ7Panel* panel, const VARIANT& target, CQ7Page* page, VARIANT_BOOL flag);
    HRESULT WritePopupPageMember(CQ7Panel* panel, const VARIANT& target, CQ7PopupPage* popupPage,
                                 VARIANT_BOOL flag);
    // The same members queued on a queue over the panel's archive: the
    // page's tree is made while the queue works (nothing may change the
    // page until the queue is flushed); finished is told the result as
    // WritePageMember would give it. The checks made before a tree is made
    // fail at once; what was queued before is reported (its failure first)
    // by the queue's flush.
    HRESULT QueuePageMember(CMemberWriteQueue& queue, CQ7Panel* panel, const VARIANT& target, CQ7Page* page,
                            VARIANT_BOOL flag, CMemberWriteQueue::Finished finished);
    HRESULT QueuePopupPageMember(CMemberWriteQueue& queue, CQ7Panel* panel, const VARIANT& target,
                                 CQ7PopupPage* popupPage, CMemberWriteQueue::Finished finished);

private:
    template <class Object>
    HRESULT ReadMember(CQ7Panel* panel, const std::string& name, const std::string& memberFile,
                       std::unique_ptr<Object>* out);
    HRESULT WriteTree(CQ7Panel& panel, const std::string& memberName, CQ7DataModelItem* tree);

    CTransportController& m_controller;
    // The read-ahead under way and the panel it reads for.
    std::unique_ptr<CMemberReadAhead> m_readAhead;
    CQ7Panel* m_readAheadPanel = nullptr;
    unsigned m_readThreads = CMemberReadAhead::kReadThreads;
};
