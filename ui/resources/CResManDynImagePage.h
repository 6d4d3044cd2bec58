// The "Dynamic Images" page of the resource manager: the panel's images
// fetched from an HTTP or FTP address, with their address and refresh rate.
// New and Edit open the dynamic resource dialog; every change is one
// command of the page's type run through the view controller. "Get Live
// File" fetches each selected image's current picture into its working
// file: the fetches run in the background, the page shows their progress
// and collects each outcome as it arrives.
#pragma once

#include "model/resources/IQ7DynamicFetchObserver.h"
#include "ui/resources/CDynamicResourceDialog.h"
#include "ui/resources/CResPropertyPage.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CListCtrlEx;
class CQ7DynamicResource;
class CQ7Panel;
class QEventLoop;
class QProgressDialog;
class QPushButton;

class CResManDynImagePage : public CResPropertyPage, private IQ7DynamicFetchObserver {
    Q_OBJECT
public:
    static constexpr const char* kColumns = "Name,150;URL,400;Refresh,54";
    static constexpr std::uint32_t kHelpId = 79;
    static constexpr const char* kNoWorkingFile = "There is no working file for the selected dynamic image.";
    static constexpr const char* kNoWorkingFiles = "None of the selected dynamic images have working files.";
    static constexpr const char* kProgressFormat = "Get Live File: %s...";
    static constexpr int kGetLiveFile = 1266;

    CResManDynImagePage(const CResourceServices& services, std::int32_t panelId, QWidget* parent);
    ~CResManDynImagePage() override;

    void SetListStyle(int style) override;
    void OpenSelection() override;
    void Delete() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Rename() override;
    std::unique_ptr<CQ8Command> Import(std::int32_t kind) override;
    void Export() override;
    void SelectAll() override;
    void UpdateButtons() override;
    HRESULT Refresh() override;

    // Fetches the selected images' working files.
    void GetLiveFile();
    // The tokens of the replacement-value table that the file name holds and
    // that have a stored value, each once, in table order.
    static std::vector<std::int32_t> TokensIn(const std::string& file);
    // The message of a failed fetch.
    static std::string FetchFailureText(const std::string& caption, HRESULT code);

    CListCtrlEx* List() const { return m_list; }
    QPushButton* LiveFileButton() const { return m_liveFile; }
    QProgressDialog* Progress() const { return m_progress; }
    std::int32_t FetchFailedImage() const { return m_fetchFailed; }
    std::int32_t RowId(int row) const;
    int FindRowById(std::int32_t id) const;

protected:
    CResManDynImagePage(const CResourceServices& services, std::int32_t panelId, std::int32_t pageKind,
                        std::int32_t commandType, QWidget* parent);
    void Initialise();
    // The page's own kind of resource.
    virtual CQ7DynamicResource* FindResource(std::int32_t id) const;
    virtual std::vector<std::int32_t> ResourceIds() const;
    virtual void FillRowColumns(int row, const CQ7DynamicResource& resource);
    virtual int DialogKind() const { return CDynamicResourceDialog::kDynamicImage; }
    virtual void ReadDialogValues(const CQ7DynamicResource& resource, CDynamicResourceValues* values) const;
    using Steps = std::vector<std::unique_ptr<CQ8Command>>;
    virtual void AddValueCommands(Steps& steps, const CDynamicResourceValues& values, std::int32_t id, bool create);
    virtual void AfterEdit();
    virtual const char* PasteFormat() const { return "Q7DynamicImage"; }
    virtual bool ChecksUse() const { return true; }
    virtual void PresetNewValues(CDynamicResourceValues* values) const { (void)values; }

    int AddResourceRow(const CQ7DynamicResource& resource);
    // An edit's set-value parent answers 1 for a value that stayed the same,
    // which is no failure when unchangedIsOk.
    bool RunCommand(CQ8Command& command, bool* ran = nullptr, bool unchangedIsOk = false);
    std::unique_ptr<CQ8Command> MakeCommand(std::int32_t action, std::int32_t propertyId, const VARIANT& value,
                                            std::int32_t id) const;
    void AddStep(Steps& steps, std::int32_t propertyId, const VARIANT& value, std::int32_t id) const;
    // The parent (or, without one, the first step) with the others appended.
    static std::unique_ptr<CQ8Command> Compose(std::unique_ptr<CQ8Command> parent, Steps steps);
    void Resort();
    std::vector<std::int32_t> SelectedIds() const;
    void SelectOnly(int row);
    void RemoveRows(std::vector<int> rows);

    std::int32_t m_commandType;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_sortUp = nullptr;
    QPushButton* m_sortDown = nullptr;
    QPushButton* m_liveFile = nullptr;
    bool m_filling = false;
    std::int32_t m_fetchFailed = -1;

private:
    void OnDynamicResourceFetched(std::int16_t listType, std::int32_t resourceId, HRESULT result) override;
    void ApplyFetch(std::int32_t id, HRESULT result, const std::string& workingFile);
    void Construct();
    CQ7Panel* Panel() const;

    CQ7Panel* m_observed = nullptr;
    // The fetches still under way during Get Live File, by id: the caption.
    std::map<std::int32_t, std::string> m_pending;
    std::vector<std::string> m_failures;
    int m_done = 0;
    int m_total = 0;
    QProgressDialog* m_progress = nullptr;
    QEventLoop* m_waiting = nullptr;
};
