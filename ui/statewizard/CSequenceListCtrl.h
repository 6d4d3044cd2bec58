// The sequence page's thumbnail list: one CSequenceThumbnail per frame, in
// one row; a change of its selection updates the page's buttons.
#pragma once

#include "ui/navigator/CThumbListCtrl.h"

#include <functional>
#include <string>

class CSequenceListCtrl : public CThumbListCtrl {
    Q_OBJECT
public:
    explicit CSequenceListCtrl(QWidget* parent = nullptr);

    void SetImageFolder(const std::string& folder) { m_folder = folder; }
    const std::string& ImageFolder() const { return m_folder; }
    void SetSelectionHook(std::function<void()> hook) { m_selectionHook = std::move(hook); }
    // The selected display indexes, ascending.
    std::vector<int> SelectedIndexes() const;

protected:
    void OnSelectionChanged(const std::vector<CThumbnailBase*>& selected) override;

private:
    std::string m_folder;
    std::function<void()> m_selectionHook;
};
