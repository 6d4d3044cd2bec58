// The sub-pages of the selected set in their order: one "Page" column, row
// text the page's name, row data the page id.
#pragma once

#include "ui/common/dialogs/CVQListCtrlEx.h"

#include <cstdint>

class CQ7DocManager;

namespace Ravlin5 {

class CSubPageSetItemList : public CVQListCtrlEx {
    Q_OBJECT
public:
    explicit CSubPageSetItemList(QWidget* parent = nullptr);

    void SetDocManager(CQ7DocManager* documents) { m_documents = documents; }
    void InitColumn();
    // Appends a row; its index.
    int AddPage(const std::string& name, std::int32_t pageId);
    std::int32_t PageOf(int row) const;
    int RowOfPage(std::int32_t pageId) const;
    void SelectRow(int row);
    // The row remembered before a change (-1 none).
    void RememberRow(int row) { m_remembered = row; }
    int RememberedRow() const { return m_remembered; }

private:
    CQ7DocManager* m_documents = nullptr;
    int m_remembered = -1;
};

}  // namespace Ravlin5
