// What the model needs of the project storage: reading and writing whole
// projects, probing a project's header, closing a panel's archive, and
// reading single page and popup-page members on demand. The storage layer
// implements it and registers it at start-up; without a registration these
// steps fail with E_FAIL.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CQ7DataModelItem;
class CQ7Panel;
class CQ7Page;
class CQ7PopupPage;

class IProjectStorage {
public:
    virtual ~IProjectStorage() = default;

    // Reads the project at the path (a BSTR) into a new open panel, made
    // through a nested CT_Panel CA_Create; 0, 0x104 (resource files missing)
    // or a failure code. fullRead 0 reads the project partially.
    virtual HRESULT ReadPanel(const VARIANT& path, CQ7Panel** panel, VARIANT_BOOL fullRead) = 0;
    // Reads only the project's header member; the probe's result.
    virtual HRESULT ReadProjectData(const VARIANT& path) = 0;
    // Why the last ReadPanel or ReadProjectData failed, in words a user
    // reads after the failure's message ("the file cannot be read", "the
    // file is not a project archive", "the member map.xma is damaged");
    // empty when the storage gave no reason.
    virtual std::string LastReadFailure() const { return std::string(); }
    // Writes every project member; 0 on success.
    virtual HRESULT WriteProject(const VARIANT& path, CQ7Panel* panel) = 0;
    virtual HRESULT WriteProjectWithTemplate(const VARIANT& path, CQ7Panel* panel, std::int32_t templateFlag,
                                             std::int32_t templateValue) = 0;
    // Closes the project archive the panel holds open (its handle becomes -1).
    virtual HRESULT CloseArchive(CQ7Panel* panel) = 0;
    // Lets go of the panel's open project file while it is copied, and opens
    // it again afterwards under the same handle; 0 or a failure code.
    virtual HRESULT SuspendArchive(CQ7Panel* panel) = 0;
    virtual HRESULT ReopenArchive(CQ7Panel* panel) = 0;
    // A page (popup page) read from its member of the panel's project into a
    // new object made for the panel; 0 or a failure code.
    virtual HRESULT ReadPageMember(CQ7Panel* panel, const std::string& pageName, const std::string& memberFile,
                                   std::unique_ptr<CQ7Page>* page) = 0;
    virtual HRESULT ReadPopupPageMember(CQ7Panel* panel, const std::string& popupName,
                                        const std::string& memberFile, std::unique_ptr<CQ7PopupPage>* popupPage) = 0;
    // The page and popup-page members of the panel's project that are about
    // to be read with ReadPageMember and ReadPopupPageMember, in the order
    // they will be asked for: the storage may read them ahead (side by
    // side) until EndPageMemberReads, each read giving what it gives when
    // the member is read alone. False when nothing is read ahead (then
    // EndPageMemberReads is not called). Storages that read one member at a
    // time keep these defaults.
    virtual bool BeginPageMemberReads(CQ7Panel* panel, const std::vector<std::string>& members)
    {
        (void)panel;
        (void)members;
        return false;
    }
    virtual void EndPageMemberReads(CQ7Panel* panel) { (void)panel; }
    // Why the page (popup page) member of the panel's project cannot be
    // read, in words for the user ("it is missing from the project file");
    // empty when the storage cannot tell.
    virtual std::string PageMemberFailure(CQ7Panel* panel, const std::string& memberFile, bool popup)
    {
        (void)panel;
        (void)memberFile;
        (void)popup;
        return std::string();
    }
    // Whether the page (popup page) member of the panel's project could be
    // read, checked without building the page: empty when it can, else why
    // not, as PageMemberFailure says. Storages that cannot tell keep this
    // default.
    virtual std::string CheckPageMember(CQ7Panel* panel, const std::string& memberFile, bool popup)
    {
        (void)panel;
        (void)memberFile;
        (void)popup;
        return std::string();
    }
    // Every member of the list checked as CheckPageMember checks it (each
    // name with whether it is a popup page's): the reasons in the list's
    // order. Storages that check one member at a time keep this default.
    virtual std::vector<std::string> CheckPageMembers(CQ7Panel* panel,
                                                      const std::vector<std::pair<std::string, bool>>& members)
    {
        std::vector<std::string> reasons;
        reasons.reserve(members.size());
        for (const auto& [memberFile, popup] : members) reasons.push_back(CheckPageMember(panel, memberFile, popup));
        return reasons;
    }
    // Writes the page (popup page) into the member of the panel's project or
    // the file that the target (a BSTR) names; 0 or a failure code. Storages
    // that cannot write single members keep these defaults.
    virtual HRESULT WritePageMember(CQ7Panel* panel, const VARIANT& target, CQ7Page* page, VARIANT_BOOL flag)
    {
        (void)panel;
        (void)target;
        (void)page;
        (void)flag;
        return E_NOTIMPL;
    }
    virtual HRESULT WritePopupPageMember(CQ7Panel* panel, const VARIANT& target, CQ7PopupPage* popupPage,
                                         VARIANT_BOOL flag)
    {
        (void)panel;
        (void)target;
        (void)popupPage;
        (void)flag;
        return E_NOTIMPL;
    }
    // A member of the panel's support files (the external-button template a
    // resolution of its panel type names, a plain member name) parsed into a
    // new tree; 0 or a failure code. Storages that cannot read such members
    // keep this default.
    virtual HRESULT ReadProjectPart(CQ7Panel* panel, const std::string& memberName,
                                    std::unique_ptr<CQ7DataModelItem>* tree)
    {
        (void)panel;
        (void)memberName;
        (void)tree;
        return E_NOTIMPL;
    }
};

// Null removes the registration.
void SetProjectStorage(IProjectStorage* storage);
IProjectStorage* GetProjectStorage();
