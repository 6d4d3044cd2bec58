// The question before images are deleted: CheckResourcesInUse collects the
// places that use each image and, when there are any, shows
// Ravlin5::CResourceInUseDlg, which names each use by page, button and
// state; the designer confirms or cancels and can switch the warning off.
#pragma once

#include "platform/ResultCodes.h"
#include "ui/common/dialogs/CListCtrlDialog.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQ7DocManager;
class CQXImageMapEntry;

// Resource name -> its uses, names ascending.
using CResourceUses = std::map<std::string, std::list<std::unique_ptr<CQXImageMapEntry>>>;

// 1 when the user cancelled, 0 when the deletion may go on, else the
// failure of a lookup (E_INVALIDARG for an empty name): every answer but 0
// stops the deletion. The warning switch is turned off when the user ticks
// "Don't show me this again."; it may be null.
HRESULT CheckResourcesInUse(QWidget* parent, std::int32_t kind, std::int32_t panelId,
                            const std::vector<std::string>& names, const CQ7DocManager& documents,
                            bool* warningOn);

namespace Ravlin5 {

class CResourceInUseDlg : public CListCtrlDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Resource(s) in Use";
    static constexpr const char* kMessage = "One or more of the resources to be removed are currently in use.";
    static constexpr std::uint32_t kHelpId = 110;

    struct Contents {
        std::int32_t panelId = 0;
        const CResourceUses* uses = nullptr;
        std::string caption;
        std::string message;
    };

    CResourceInUseDlg(const CQ7DocManager& documents, QWidget* parent);
    // E_POINTER without contents, E_INVALIDARG without uses or message.
    HRESULT SetContents(const Contents* contents);
    int InitColumns() override;
    void FillList() override;
    // The text of the Description column of one use.
    std::string Describe(const CQXImageMapEntry& use) const;

private:
    const CQ7DocManager& m_documents;
    std::int32_t m_panelId = 0;
    const CResourceUses* m_uses = nullptr;
};

}  // namespace Ravlin5
