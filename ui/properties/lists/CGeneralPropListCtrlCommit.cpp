// An edited value of the General and Programming lists becomes one
// composite set-value command for every target, run through the view
// controller as one undo step; the results decide whether the row takes it.
#include "ui/properties/lists/CGeneralPropListCtrl.h"

#include "model/command/CommandTypes.h"
#include "model/command/Q8Command.h"
#include "model/core/CUserPrompt.h"
#include "model/core/ModelUtilities.h"
#include "model/core/PropertyDictionary.h"
#include "model/core/PropertyIds.h"
#include "model/docmanager/CQ7DocManager.h"
#include "model/hosts/IAppCatalogueLimits.h"
#include "ui/properties/lists/PropertyListIds.h"
#include "ui/properties/rows/CTextPropertyItem.h"
#include "ui/viewctl/CViewController.h"
#include "ui/viewctl/IUiPrompt.h"
#include "ui/viewctl/UserMessages.h"

#include <QApplication>
#include <QCursor>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// These ranges, ends included, tell BuildCommand whether a target takes the edited id itself or
// the related one.
constexpr std::int32_t kFirstPageProperty = kPropPagePage;
constexpr std::int32_t kLastPageProperty = 0x22B;
constexpr std::int32_t kFirstButtonProperty = kPropButtonButton;
constexpr std::int32_t kLastButtonProperty = 0x370;
// The minimum size of an application the catalogue does not hold.
constexpr std::int32_t kDefaultAppMinWidth = 300;
constexpr std::int32_t kDefaultAppMinHeight = 512;
constexpr std::int32_t kMaxScrollbarOffset = 2048;

bool InRange(std::int32_t id, std::int32_t low, std::int32_t high) { return id >= low && id <= high; }

// Replaces the first %s by hand, so the text may have any length and a percent sign in it stays
// literal.
std::string Format(const char* pattern, const std::string& text)
{
    std::string out = pattern;
    const std::size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, text);
    return out;
}

// The pattern must hold exactly one integer conversion; output beyond 255 characters is cut.
std::string Format(const char* pattern, std::int32_t number)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, number);
    return buffer;
}

// A wait cursor while a command is built and run.
class CWaitCursor {
public:
    // Qt stacks override cursors, so each set needs its restore. The destructor supplies it on an
    // early return as well, and a copy would restore twice.
    CWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

std::unique_ptr<CQ8Command> SetValueCommand(std::int32_t type, std::int32_t propertyId, const VARIANT& value,
                                            std::int32_t panelId, std::int32_t pageId, std::int32_t buttonId)
{
    return std::make_unique<CQ8Command>(CA_SetValue, type, VARIANT::I4(propertyId), value, panelId, pageId, buttonId,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

// ---- Validation of typed texts ----

CGeneralPropListCtrl::Refusal CGeneralPropListCtrl::ValidateScrollbarOffset(const VARIANT& value)
{
    // CommitValue passes an empty variant when the value cannot be turned into text, and that case
    // is refused here.
    if (value.vt() != VT_BSTR) return {"The value entered is not valid.", "Scrollbar Offset"};
    const std::string& text = value.bstrVal();
    // The offset is kept in whole pixels, so a typed decimal is read in the
    // same unit as a whole number and checked against the same range.
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // strtod leaves end at the start when it read no number, so an empty text fails. The loop then
    // accepts nothing but spaces after the number: "12.5 " passes, "12px" fails at the p.
    bool valid = end != text.c_str();
    while (valid && end != nullptr && *end != '\0') valid = *end++ == ' ';
    // Both ends belong to the range: 0 and 2048 pass, -1 and 2049 do not.
    if (!valid || number < 0 || number > kMaxScrollbarOffset)
        return {"You must enter a value in the range 0 to " + std::to_string(kMaxScrollbarOffset) + ".",
                "Scrollbar Offset"};
    return {};
}

// Looks at [low|high] ranges and {...} groups; other characters pass unchecked. The trimmed copy
// serves the check alone, so the value that is sent keeps its surrounding blanks.
CGeneralPropListCtrl::Refusal CGeneralPropListCtrl::ValidateInputMask(const VARIANT& value)
{
    constexpr const char* kCaption = "Input Mask";
    if (value.vt() != VT_BSTR) return {"The value entered is not valid.", kCaption};
    const auto trim = [](std::string s) {
        const std::size_t first = s.find_first_not_of(" \t");
        if (first == std::string::npos) return std::string();
        return s.substr(first, s.find_last_not_of(" \t") - first + 1);
    };
    const std::string mask = trim(value.bstrVal());
    // A range end may have blanks around it but must then consist of digits and lower-case a to f;
    // an empty or blank one fails.
    const auto hexOnly = [&](const std::string& part) {
        const std::string t = trim(part);
        return !t.empty() && t.find_first_not_of("0123456789abcdef") == std::string::npos;
    };
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const char c = mask[i];
        // A bracket or brace directly after a backslash is literal text and starts no declaration.
        if ((c != '[' && c != '{') || (i > 0 && mask[i - 1] == '\\')) continue;
        if (c == '[') {
            const std::size_t close = mask.find(']', i + 1);
            if (close == std::string::npos)
                return {"A closing bracket ( ] ) is required to terminate the range declaration.", kCaption};
            // The search for the bar is not bounded by the closing bracket. In "[0]|" the bar at 3
            // lies behind the bracket at 2, so both parts become empty and the numeric message
            // appears instead of the delimiter one. In "[0|9]" the bar at 2 and the bracket at 4
            // give "0" and "9".
            const std::size_t bar = mask.find('|', i + 1);
            if (bar == std::string::npos) return {"Text-input range delimiter ( | ) required.", kCaption};
            const std::string low = bar < close ? mask.substr(i + 1, bar - i - 1) : std::string();
            const std::string high = bar < close ? mask.substr(bar + 1, close - bar - 1) : std::string();
            if (!hexOnly(low) || !hexOnly(high)) return {"A numeric value is required.", kCaption};
            // Scanning goes on behind the closing bracket, so the content of the range is not read
            // as a new declaration.
            i = close;
        } else {
            const std::size_t close = mask.find('}', i + 1);
            if (close == std::string::npos)
                return {"A closing brace ( } ) is required to terminate the next-field declaration.", kCaption};
            // "{}" is refused, while a single blank between the braces is enough to pass.
            if (close == i + 1) return {"One or more characters required.", kCaption};
            i = close;
        }
    }
    return {};
}

// ---- Commit ----

bool CGeneralPropListCtrl::CheckAppWindowSize(std::int32_t propertyId, const VARIANT& value)
{
    // True means no objection. The limits concern a VT_I2 width or height while a window type row
    // exists; other values, and a window whose application id cannot be read below, pass without a
    // comparison.
    if (value.vt() != VT_I2 || (propertyId != kPropPageWidth && propertyId != kPropPageHeight) ||
        FindRow(kPropPageWindowType) == nullptr || m_services.docManager == nullptr)
        return true;
    CQ7DocManager* dm = m_services.docManager;
    VARIANT width, height;
    std::int32_t screenWidth = 0, screenHeight = 0;
    if (dm->GetProperty(kPropPanelScreenWidth, &width, m_panelId, 0, 0, 0, -1, 0) == S_OK &&
        VariantChangeType(&width, &width, 0, VT_I4) == S_OK)
        screenWidth = width.lVal();
    if (dm->GetProperty(kPropPanelScreenHeight, &height, m_panelId, 0, 0, 0, -1, 0) == S_OK &&
        VariantChangeType(&height, &height, 0, VT_I4) == S_OK)
        screenHeight = height.lVal();
    std::int32_t popup = 0;
    if (IsPopupPageId(m_pageId))
        popup = m_pageId;
    else if (!m_targets.empty())
        popup = TargetPage(m_targets.begin()->second);
    VARIANT appId;
    if (popup <= 0 || dm->GetProperty(kPropPageAppWindowId, &appId, m_panelId, popup, 0, 0, -1, 0) != S_OK ||
        appId.vt() != VT_BSTR)
        return true;
    // The defaults hold while there is no catalogue; otherwise both limits come from it.
    std::int32_t minWidth = kDefaultAppMinWidth, minHeight = kDefaultAppMinHeight;
    if (const IAppCatalogueLimits* catalogue = GetAppCatalogueLimits()) {
        minWidth = catalogue->GetAppMinWidth(appId.bstrVal());
        minHeight = catalogue->GetAppMinHeight(appId.bstrVal());
    }
    const bool portrait = screenWidth < screenHeight;
    const bool isWidth = propertyId == kPropPageWidth;
    const std::int32_t minimum = isWidth ? (portrait ? minHeight : minWidth) : (portrait ? minWidth : minHeight);
    if (value.iVal() >= minimum) return true;
    ShowMessage(Format(isWidth ? kMinimumWidthText : kMinimumHeightText, minimum), MB_OK | MB_ICONWARNING);
    setFocus();
    return false;
}

// The first target that takes the value supplies the root, later ones become its sub-commands, and
// expected counts them all. After false, *root may be unset or incomplete and must not be run.
bool CGeneralPropListCtrl::BuildCommand(std::int32_t propertyId, const VARIANT& value,
                                        std::unique_ptr<CQ8Command>* root, std::int32_t* expected) const
{
    const PROPERTYDESCRIPTOR* d = nullptr;
    const std::int32_t related =
        FindPropertyDescriptor(propertyId, &d) == S_OK && d != nullptr ? d->relatedId : 0;
    *expected = 0;
    try {
        if (!m_targets.empty()) {
            for (const auto& [key, t] : m_targets) {
                const std::int32_t page = TargetPage(t);
                const bool button = t.buttonId > 0;
                std::int32_t id = propertyId;
                // A target of the other kind gets the related id: a page target takes 0x22B as it
                // stands, but 0x22C is swapped for its related id, and with none the target is
                // skipped and not counted.
                if ((button && !InRange(propertyId, kFirstButtonProperty, kLastButtonProperty)) ||
                    (!button && !InRange(propertyId, kFirstPageProperty, kLastPageProperty)))
                    id = related;
                if (id == 0) continue;  // nothing of this target takes the value
                const std::int32_t type = button ? CT_Button : (IsPlainPageId(page) ? CT_Page : CT_PopupPage);
                auto command = SetValueCommand(type, id, value, m_panelId, page, button ? t.buttonId : 0);
                if (!*root)
                    *root = std::move(command);
                else if ((*root)->AddSubCommand(std::move(command)) != S_OK)
                    return false;
                ++*expected;
            }
            // If every target was skipped there is no root, and CommitValue ends without a
            // message.
            return *root != nullptr;
        }
        if (m_pageId <= 0) return false;
        const std::int32_t id = InRange(propertyId, kFirstPageProperty, kLastPageProperty) ? propertyId : related;
        if (id == 0) return false;
        *root = SetValueCommand(IsPlainPageId(m_pageId) ? CT_Page : CT_PopupPage, id, value, m_panelId, m_pageId, 0);
        *expected = 1;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Expects a command that has been processed, since it judges by the results. One success is enough
// to return true; with 2 of 3 the user is warned and the value is emptied, so that the row shows
// it as mixed. Without a success it returns false and the row does not take the value.
bool CGeneralPropListCtrl::ReportResults(const CQ8Command& root, std::int32_t expected, VARIANT& value)
{
    const ResultTally tally = TallyResults(root);
    const std::int32_t successes = tally.successes;
    const HRESULT firstFailure = tally.firstFailure;
    const bool oneCode = tally.oneCode;
    if (successes > 0) {
        if (successes < expected) {
            // Code 1 gets the general text even when oneCode is set.
            if (oneCode && firstFailure != 1)
                ShowMessage(Format(kPartialWithReasonText, GetErrorMessageText(firstFailure)),
                            MB_OK | MB_ICONWARNING);
            else
                ShowMessage(kPartialText, MB_OK | MB_ICONWARNING);
            setFocus();
            value = VARIANT();
        }
        return true;
    }
    ShowMessage(oneCode && firstFailure != 1 && firstFailure != S_OK ? GetErrorMessageText(firstFailure) : kNotValidText,
                MB_OK | MB_ICONWARNING);
    setFocus();
    return false;
}

// Cleaning comes first so that the later checks and the command see the cleaned text. The value is
// both input and output: it can come back cleaned, or emptied by ReportResults. Each check that
// refuses returns before ProcessCommand, so the model is not touched.
bool CGeneralPropListCtrl::CommitValue(CPropertyItemBase* row, VARIANT& value, const VARIANT& secondValue)
{
    if (row == nullptr || m_services.viewController == nullptr) return false;
    const std::int32_t propertyId = static_cast<std::int32_t>(row->GetItemData());
    VARIANT second = secondValue;

    // Control characters: removed after the user agrees.
    if (propertyId != kPropButtonTouchMap && (value.vt() == VT_BSTR || second.vt() == VT_BSTR)) {
        const auto* text = dynamic_cast<const CTextPropertyItem*>(row);
        const std::int32_t keepLineBreaks = text != nullptr && text->GetMode() == CTextPropertyItem::kMultiLine ? 1 : 0;
        bool removed = false;
        // Copies are cleaned, so a user who declines leaves the value and the second value as they
        // were.
        VARIANT cleaned = value, cleanedSecond = second;
        for (VARIANT* v : {&cleaned, &cleanedSecond}) {
            if (v->vt() != VT_BSTR) continue;
            std::string s = v->bstrVal();
            // A false return is taken to mean that something was removed.
            if (!StripControlCharacters(s, keepLineBreaks)) {
                removed = true;
                *v = VARIANT::Bstr(std::move(s));
            }
        }
        if (removed) {
            if (ShowMessage(kControlCharactersText, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
            value = cleaned;
            second = cleanedSecond;
        }
    }

    // The typed texts some rows check before anything is sent.
    if (propertyId == kPropButtonScrollBarOffset || propertyId == kPropButtonInputMask) {
        VARIANT text;
        if (VariantChangeType(&text, &value, 0, VT_BSTR) != S_OK) text = VARIANT();
        const Refusal refusal =
            propertyId == kPropButtonInputMask ? ValidateInputMask(text) : ValidateScrollbarOffset(text);
        if (refusal.refused()) {
            // ShowMessage passes no caption, so a refusal with its own caption goes to the prompt
            // directly.
            if (m_services.prompt != nullptr)
                m_services.prompt->ShowMessage(refusal.text, MB_OK | MB_ICONWARNING, refusal.caption);
            else
                ShowUserMessage(refusal.text, MB_OK | MB_ICONWARNING);
            setFocus();
            return false;
        }
    }

    if (!CheckAppWindowSize(propertyId, value)) return false;

    std::unique_ptr<CQ8Command> root;
    std::int32_t expected = 0;
    {
        // The scope ends before ReportResults, so the messages shown there appear under the normal
        // cursor.
        CWaitCursor wait;
        if (!BuildCommand(propertyId, value, &root, &expected)) return false;
        // The second value belongs to the row's first child. It joins the same root, so both
        // values are undone in one step.
        if (!second.IsEmpty()) {
            CPropertyItemBase* child = row->GetChild(0);
            if (child == nullptr) return false;
            const std::int32_t childId = static_cast<std::int32_t>(child->GetItemData());
            try {
                const std::vector<Target> targets = m_targets.empty() ? std::vector<Target>{Target{}} : Targets();
                for (const Target& t : targets) {
                    const std::int32_t page = TargetPage(t);
                    const std::int32_t type = t.buttonId > 0 || m_targets.empty()
                                                  ? CT_Button
                                                  : (IsPlainPageId(page) ? CT_Page : CT_PopupPage);
                    // The swap to a related id in BuildCommand does not apply here: each target
                    // gets childId unchanged. Two targets that both take the first value raise
                    // expected from 2 to 4.
                    if (root->AddSubCommand(SetValueCommand(type, childId, second, m_panelId, page,
                                                            std::max(t.buttonId, 0))) != S_OK)
                        return false;
                    ++expected;
                }
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
        m_ownCommand = root.get();
        const HRESULT hr = m_services.viewController->ProcessCommand(root.get(), CViewController::kModeNormal);
        // Reset as soon as processing returns, because root dies with this call and the member
        // would dangle.
        m_ownCommand = nullptr;
        if (hr != S_OK) {
            ShowMessage(kCommandFailedText, MB_OK | MB_ICONERROR);
            setFocus();
            return false;
        }
    }
    return ReportResults(*root, expected, value);
}
