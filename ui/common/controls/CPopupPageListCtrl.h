// The sub-pages a sub-page set can take, with their width and height. The
// owner's set manager gives the pages; entries can be hidden and shown again
// without reading them anew.
#pragma once

#include "platform/ResultCodes.h"

#include <QTreeWidget>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class VARIANT;

namespace Ravlin5 {

// What the list reads of the sub-page set manager.
class ISubPageSource {
public:
    virtual ~ISubPageSource() = default;
    // The popup pages that can serve as sub-pages (page id, name); the
    // argument is the manager's own.
    virtual HRESULT GetCandidatePages(std::vector<std::pair<std::int32_t, std::string>>* pages,
                                      std::int32_t argument) = 0;
    // One property of one of them (negative on failure).
    virtual HRESULT GetPageProperty(std::int32_t pageId, std::int32_t propertyId, VARIANT* value) = 0;
};

class CPopupPageListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CPopupPageListCtrl(QWidget* parent = nullptr);

    void SetManager(ISubPageSource* manager, std::int32_t argument);
    void InitColumns();
    // E_POINTER without a manager; the manager's answer when it has no pages.
    HRESULT Load();
    void Refresh(bool selectFirst);
    void ShowAll(bool refresh, bool selectFirst);
    // E_INVALIDARG for a page without an entry, 1 when unchanged, 0 changed.
    HRESULT SetShown(std::int32_t pageId, bool shown);
    // 1 when no row is selected.
    HRESULT RememberSelection();
    HRESULT GetSize(int row, std::int32_t* width, std::int32_t* height) const;
    // The page id of a row; 0 for none.
    std::int32_t PageOf(int row) const;

    bool noHorizontalScrollBar = true;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Entry {
        std::int32_t pageId = 0;
        std::int32_t width = 0, height = 0;
        bool shown = true;
        std::string name;
    };
    ISubPageSource* m_manager = nullptr;
    std::int32_t m_argument = 0;
    int m_remembered = -1;
    std::map<std::int32_t, Entry> m_entries;
};

}  // namespace Ravlin5
