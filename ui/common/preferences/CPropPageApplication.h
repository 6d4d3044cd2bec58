// The "Application" page of the Preferences sheet: start-up switches, the
// copies' names, the backup copy, tool retention, the in-use warning and
// the image cache size.
#pragma once

#include "ui/common/preferences/CPreferencePage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace Ravlin5 {

class CPropPageApplication : public CPreferencePage {
    Q_OBJECT
public:
    static constexpr std::uint32_t kHelpId = 61;
    static constexpr std::int32_t kMaxCacheMegabytes = 1000;

    explicit CPropPageApplication(const CPreferencesSheetServices& services, QWidget* parent = nullptr);

    void LoadValues();
    void ApplyValues();
    void ResetValues();

    QCheckBox* UseSGFN() const { return m_useSgfn; }
    QCheckBox* ReloadBox() const { return m_reload; }
    QCheckBox* ExpandWorkspace() const { return m_expand; }
    QCheckBox* FlushPages() const { return m_flush; }
    QCheckBox* CreateBackup() const { return m_backup; }
    QCheckBox* CopyNames() const { return m_copyNames; }
    QCheckBox* RetainTool() const { return m_retainTool; }
    QCheckBox* ArchiveResources() const { return m_archive; }
    QCheckBox* InUseWarning() const { return m_inUse; }
    QLineEdit* CacheSize() const { return m_cache; }
    QPushButton* ResetButton() const { return m_reset; }

protected:
    void OnInitDialog() override;

private:
    void OnCacheEdited(const QString& text);

    QCheckBox *m_useSgfn, *m_reload, *m_expand, *m_flush, *m_backup, *m_copyNames, *m_retainTool, *m_archive,
        *m_inUse;
    QLineEdit* m_cache;
    QPushButton* m_reset;
    std::int32_t m_cacheMegabytes = 0;
};

}  // namespace Ravlin5
