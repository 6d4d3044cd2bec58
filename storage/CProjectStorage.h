// The model's project storage over the transport controller: opening a
// project archive into a new panel, probing its protection, and writing the
// whole project in place, under a new name, as a copy, as a template or into
// a transfer folder.
//
// Every path is made absolute and canonical first (links resolved); the
// process's current directory is never changed. A save never touches the
// target until the new archive is complete: it is written as a temporary file
// beside the target, started from a copy of the archive the panel is bound
// to (so resource members and pages not loaded carry over), flushed and
// renamed over the target. Only then does the panel's registration move to
// the new file; on failure the temporary file goes and the panel keeps its
// names and registration.
#pragma once

#include "model/hosts/IProjectStorage.h"
#include "platform/ResultCodes.h"
#include "storage/CPageMemberStore.h"

#include <cstdint>
#include <memory>
#include <string>

class CQ7DataModelItem;
struct CPageToSave;
class CQ7DocManager;
class CTransportController;

class CProjectStorage : public IProjectStorage {
public:
    // Result codes of the saves, by the system error behind them.
    static constexpr HRESULT kWriteDenied = MakeHResult(0xF0000819u);
    static constexpr HRESULT kWriteProtected = MakeHResult(0xF0000817u);
    static constexpr HRESULT kMediaFull = MakeHResult(0xF0000818u);
    // Results of the open and the probe.
    static constexpr HRESULT kFileNotFound = MakeHResult(0xF0000807u);
    static constexpr HRESULT kInvalidFile = MakeHResult(0xF0000800u);
    static constexpr HRESULT kResourcesMissing = 0x104;
    static constexpr HRESULT kReadOnlyProject = MakeHResult(0xF0000864u);
    static constexpr HRESULT kLockedProject = MakeHResult(0xF0000865u);

    static constexpr const char* kPanelMember = "prj.xma";
    static constexpr const char* kMapMember = "map.xma";
    static constexpr const char* kFontMember = "fonts.xma";
    static constexpr const char* kExternalMember = "external.xma";
    static constexpr const char* kAppsMember = "Q8Apps.xma";
    static constexpr const char* kTemplateMember = "template.xma";

    // Neither is owned; both must outlive the storage. The panels reach
    // their archives through the panel archive host registered over the
    // same controller.
    CProjectStorage(CQ7DocManager& manager, CTransportController& controller);
    ~CProjectStorage() override;
    CProjectStorage(const CProjectStorage&) = delete;
    // The most threads a save makes its members' texts on (0: one by one,
    // on the saving thread); a few by default.
    void SetSaveThreads(unsigned threads) { m_saveThreads = threads; }
    // The most threads the pages read in one go are parsed ahead on (0: one
    // by one, as each is read); a few by default.
    void SetReadThreads(unsigned threads) { m_pageMembers.SetReadThreads(threads); }
    CProjectStorage& operator=(const CProjectStorage&) = delete;

    HRESULT ReadPanel(const VARIANT& path, CQ7Panel** panel, VARIANT_BOOL fullRead) override;
    HRESULT ReadProjectData(const VARIANT& path) override;
    std::string LastReadFailure() const override { return m_lastReadFailure; }
    HRESULT WriteProject(const VARIANT& path, CQ7Panel* panel) override;
    HRESULT WriteProjectWithTemplate(const VARIANT& path, CQ7Panel* panel, std::int32_t templateSave,
                                     std::int32_t templateKind) override;
    HRESULT CloseArchive(CQ7Panel* panel) override;
    HRESULT SuspendArchive(CQ7Panel* panel) override;
    HRESULT ReopenArchive(CQ7Panel* panel) override;
    HRESULT ReadPageMember(CQ7Panel* panel, const std::string& pageName, const std::string& memberFile,
                           std::unique_ptr<CQ7Page>* page) override;
    HRESULT ReadPopupPageMember(CQ7Panel* panel, const std::string& popupName, const std::string& memberFile,
                                std::unique_ptr<CQ7PopupPage>* popupPage) override;
    bool BeginPageMemberReads(CQ7Panel* panel, const std::vector<std::string>& members) override;
    void EndPageMemberReads(CQ7Panel* panel) override;
    std::string PageMemberFailure(CQ7Panel* panel, const std::string& memberFile, bool popup) override;
    std::string CheckPageMember(CQ7Panel* panel, const std::string& memberFile, bool popup) override;
    std::vector<std::string> CheckPageMembers(CQ7Panel* panel,
                                              const std::vector<std::pair<std::string, bool>>& members) override;
    HRESULT WritePageMember(CQ7Panel* panel, const VARIANT& target, CQ7Page* page, VARIANT_BOOL flag) override;
    HRESULT WritePopupPageMember(CQ7Panel* panel, const VARIANT& target, CQ7PopupPage* popupPage,
                                 VARIANT_BOOL flag) override;
    // The member of the panel type's folder of the support files (an
    // external-button template), parsed; E_ACCESSDENIED for a name that is
    // not a plain member name.
    HRESULT ReadProjectPart(CQ7Panel* panel, const std::string& memberName,
                            std::unique_ptr<CQ7DataModelItem>* tree) override;

    // The absolute path of a file named by a path that may be relative, hold
    // "." and "..", doubled separators or links: the folder resolved, and the
    // file itself when it is a link. False when the folder does not exist or
    // a link cannot be resolved.
    static bool CanonicalFilePath(const std::string& path, std::string* out);
    // A system error of a save as its result code.
    static HRESULT SaveErrorCode(int error);

private:
    enum class SaveKind { inPlace, copy, templateCopy, transfer };
    struct SaveState;

    HRESULT ReadOpenedPanel(const std::string& path, CQ7Panel** out, VARIANT_BOOL fullRead, std::int32_t key,
                            bool* keepRegistration);
    // The members the panel information names (map, external buttons,
    // fonts), read into the panel: 0, kResourcesMissing or the failure,
    // its reason noted.
    HRESULT ReadPanelMembers(CQ7Panel* panel, VARIANT_BOOL fullRead, std::int32_t key);
    HRESULT ReadExternalButtonsAndFonts(CQ7Panel* panel, std::int32_t key);
    HRESULT ParseMember(std::int32_t key, const std::string& member, std::unique_ptr<CQ7DataModelItem>* tree);
    // Opens the archive of a regular file for the read or the probe: 0 and
    // its key, or the failure with its reason noted.
    HRESULT OpenForReading(const std::string& path, std::string* file, std::int32_t* key);
    // The result of a header member that gave no tree, its reason noted.
    HRESULT HeaderMemberFailure(std::int32_t key);

    HRESULT WriteWhole(const VARIANT& path, CQ7Panel* panel, SaveKind kind, std::int32_t templateKind);
    HRESULT WriteArchive(SaveState& state);
    HRESULT WriteTransferFolder(SaveState& state);
    HRESULT WriteMembers(SaveState& state);
    // Writes (or queues) the member; anyFailure: a result that is not 0
    // counts as a failure (E_FAIL unless it is one). formatFirst: a queued
    // member's text is made before those of the members queued ahead of it.
    HRESULT WriteTree(SaveState& state, const std::string& member, std::unique_ptr<CQ7DataModelItem> tree,
                      bool anyFailure, bool formatFirst = false);
    // Writes what the save's queue holds: its first failure, or 0.
    HRESULT FlushMembers(SaveState& state);
    HRESULT SavePages(SaveState& state);
    HRESULT KeepPageMember(SaveState& state, const CPageToSave& item);
    // Where a panel keeps the damaged page members of the file it let go of
    // (ends in "/"; empty without working folders), and the keeping.
    static std::string KeptMembersFolder(CQ7Panel* panel);
    // Why the map member of the open archive gave no tree.
    std::string MapMemberFailure(std::int32_t key, const std::string& member);
    void KeepDamagedMembers(CQ7Panel* panel, std::int32_t key);
    void SetSupportFileProperties(CQ7Panel* panel);
    void RestorePanel(SaveState& state);

    CQ7DocManager& m_manager;
    CTransportController& m_controller;
    CPageMemberStore m_pageMembers;
    std::string m_lastReadFailure;
    unsigned m_saveThreads;
};
