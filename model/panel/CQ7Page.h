// A page of an open project. This holds what the panel's page tables and
// page lists rely on: the id, the name, the popup type and the panel the
// page belongs to. Pages and popup pages are addressed by id through the
// panel (pages 1 to 500, popup pages 502 to 1001).
#pragma once

#include "model/CQ7DMBase.h"

#include <cstdint>

class CQ7Panel;
class CQ7DocManager;

class CQ7Page : public CQ7DMBase {
public:
    // Popup types (property 0x204), held by every page.
    static constexpr std::int32_t kPopupTypeNone = 0;
    static constexpr std::int32_t kPopupTypePopup = 1;
    static constexpr std::int32_t kPopupTypeSubPage = 2;
    static constexpr std::int32_t kPopupTypeAppWindow = 3;

    // A page without a panel: 640 x 480, name "Page".
    CQ7Page();
    // A page of the panel: the panel's size, also as its bounds.
    explicit CQ7Page(CQ7Panel* panel);
    CQ7Page(const CQ7Page& other);
    CQ7Page& operator=(const CQ7Page& other);
    ~CQ7Page() override;

    CQ7Panel* Panel() const { return m_panel; }
    CQ7DocManager* DocManager() const { return m_docManager; }

    // Property 0x204 as a 16-bit integer; mode 1 the default (0), 2 only when
    // not 0, any other the current value. 1 for a null out.
    HRESULT GetPopupType(VARIANT* out, std::int32_t mode) const;
    std::int32_t PopupType() const { return m_popupType; }
    // A 16-bit integer 0..3 while the current type is not 3 (an application
    // window keeps its type), else 1. On a page-list entry the panel's
    // sub-page count follows the type; otherwise the old type is recorded
    // for undo and, for a popup type, the page's list entry follows.
    virtual HRESULT SetPopupType(const VARIANT& value);

    // Property 0x202: a 32-bit integer 0..65535, else 1; a change is recorded.
    HRESULT SetID(const VARIANT& value);
    using CQ7DMBase::SetID;

    // 1 when the page carries event actions (pages and popup pages), 0 for
    // page-list entries.
    std::int32_t TakesEvents() const { return m_takesEvents; }
    // True for a page-list entry of the panel's page lists.
    virtual bool IsPageFileEntry() const { return false; }

protected:
    CQ7Page(Q7ObjectClass objectClass, CQ7Panel* panel);

    std::int32_t m_popupType = kPopupTypeNone;
    std::int32_t m_takesEvents = 1;
    CQ7Panel* m_panel = nullptr;          // not owned
    CQ7DocManager* m_docManager = nullptr;  // not owned
};
