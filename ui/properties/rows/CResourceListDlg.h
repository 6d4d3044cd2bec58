// The plain chooser of a project resource: the panel's images (with or
// without its dynamic images), sounds or dynamic data sources in a list,
// an empty entry first when none is allowed, the current name selected.
// Dynamic images show as "name (dynamic)"; the chosen name keeps its
// marker.
#pragma once

#include "ui/properties/rows/IResourceSelection.h"

#include <QDialog>

#include <string>
#include <vector>

class CQ7DocManager;
class QListWidget;

class CResourceListDlg : public QDialog, public IResourceSelection {
    Q_OBJECT
public:
    CResourceListDlg(std::int32_t panelId, QWidget* parent, CQ7DocManager* documents = nullptr);
    ~CResourceListDlg() override;

    void SetAllowNone(bool allow) override { m_allowNone = allow; }
    void SetResourceType(int kind, bool dynamicImages) override
    {
        m_kind = kind;
        m_dynamicImages = dynamicImages;
    }
    void AddSelectedName(const std::string& name, int number) override;
    bool Run() override;
    std::string GetSelectedName(int index) const override;

    // The names offered, in order ("" for the empty entry).
    const std::vector<std::string>& Names() const { return m_names; }
    QListWidget* List() const { return m_list; }
    // Fills the list (Run does it first).
    void Fill();

private:
    CQ7DocManager* m_documents;
    std::int32_t m_panelId;
    bool m_allowNone = true;
    int m_kind = kImages;
    bool m_dynamicImages = true;
    std::vector<std::string> m_preselected;
    std::vector<std::string> m_names;
    std::string m_chosen;
    QListWidget* m_list = nullptr;
};
