// The properties grabbed from one page, popup page or button, painted onto
// other pages, popup pages or buttons as one undoable "Paint Properties"
// command. The grabbed tree holds the check marks: an item is painted when
// its second value is VT_BOOL TRUE. Resource files named by the grab are
// copied into the paint folder, so that a paint into another project can
// bring them along.
//
// Tree shapes: a page grab is "Panel" > "Page" > (page items, one "State");
// a button grab is "Button" > (button items, one "State" per state).
#pragma once

#include "platform/Variant.h"
#include "ui/viewctl/CTargID.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPropertyClipboardObserver;
class CQ7DataModelItem;
class CQ7DocManager;
class CQ8Command;
class CViewController;

class CPropertyClipboard {
public:
    static constexpr const char* kCommandName = "Paint Properties";
    static constexpr const char* kReportHeading = "The following property values could not be painted:\n";
    static constexpr const char* kGrabError = "An error occurred grabbing properties:\n\n%s";
    static constexpr const char* kPaintError = "An error occurred painting properties:\n\n%s";

    CPropertyClipboard(CQ7DocManager* docManager, CViewController* viewController);
    CPropertyClipboard(const CPropertyClipboard&) = delete;
    CPropertyClipboard& operator=(const CPropertyClipboard&) = delete;
    virtual ~CPropertyClipboard();

    // Grabs the page, popup page or button at the target, replacing the
    // previous grab; E_INVALIDARG for panel or page ids of 0 or less.
    HRESULT Grab(const CTargID& target);
    // Paints the ticked properties onto the targets in one command; 1 when
    // the list is empty or nothing is grabbed. Refused values are shown in
    // one warning box (the text also stays in LastReport).
    HRESULT Paint(const std::vector<CTargID>& targets);
    HRESULT PaintTarget(const CTargID& target) { return Paint({target}); }
    // The tree (not a copy) and the grab source; 1 when nothing is grabbed.
    HRESULT GetGrabbed(CQ7DataModelItem** tree, CTargID* source) const;
    HRESULT IsEmpty() const { return m_tree ? S_OK : S_FALSE; }
    void Attach(CPropertyClipboardObserver* observer);
    void Detach(CPropertyClipboardObserver* observer);

    // The store of a grab: E_INVALIDARG for a null tree or bad target.
    HRESULT SetGrabbed(const CTargID& target, std::unique_ptr<CQ7DataModelItem> tree);
    HRESULT CopyResourcesToPaintFolder();
    HRESULT CopyResourceFile(std::int32_t sourcePanelId, std::int32_t propertyId, const VARIANT& value);
    // Empties the paint folder: only a private folder of this user is
    // touched, links inside it are removed as links.
    void EmptyPaintFolder();
    // Replaces a "Video Fill" the target panel's type cannot show.
    HRESULT AdjustVideoFill(std::int32_t sourcePanel, std::int32_t targetPanel, std::int32_t propertyId,
                            VARIANT* value) const;

    // The wait cursor around grab and paint (true on, false off).
    void SetWaitCursor(std::function<void(bool)> show) { m_waitCursor = std::move(show); }
    // The failure report of the last paint (empty when nothing was refused).
    const std::string& LastReport() const { return m_lastReport; }
    std::string PaintFolder() const;

private:
    HRESULT BuildGroupCommand(const CQ7DataModelItem& source, std::int32_t sourceKind, std::int32_t sourcePanel,
                              std::int32_t panelId, std::int32_t holderId, const std::vector<std::int32_t>& buttons,
                              std::unique_ptr<CQ8Command>* out) const;
    HRESULT CopyChosen(const CQ7DataModelItem& source, CQ7DataModelItem* container, std::int32_t sourcePanel,
                       std::int32_t targetPanel) const;
    HRESULT CopyOne(const CQ7DataModelItem& item, CQ7DataModelItem* container, std::int32_t sourcePanel,
                    std::int32_t targetPanel) const;
    std::string BuildReport(CQ8Command& composite, bool severalTargets) const;
    std::string ReportLine(const CQ8Command& command, bool severalTargets) const;
    void Notify();

    CQ7DocManager* m_docManager;
    CViewController* m_viewController;
    std::unique_ptr<CQ7DataModelItem> m_tree;
    CTargID m_source;
    std::vector<CPropertyClipboardObserver*> m_observers;
    std::function<void(bool)> m_waitCursor;
    std::string m_lastReport;
};
