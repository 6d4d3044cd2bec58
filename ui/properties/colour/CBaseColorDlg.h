// The base of the colour dialog: the chosen colour as text and as a value,
// the panel whose palettes may be used (0 for none), whether the colour may
// carry an opacity, and the page to show first.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Variant.h"

#include <QDialog>

#include <cstdint>
#include <string>

class CAlphaColorPickerCtrl;
class CQ7DocManager;
class CRVLPropertySheetCtrl;

namespace Ravlin5 {

class CBaseColorDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kDefaultColor = "#808080ff";
    enum Page { kPageRGB = 0, kPagePalette = 1, kPageName = 2 };

    // The document manager answers the panel's palettes; null: the
    // program's own (none without a panel).
    CBaseColorDlg(std::int32_t panelId, bool opacity, QWidget* parent, CQ7DocManager* documents = nullptr);
    CBaseColorDlg(const VARIANT& color, std::int32_t panelId, bool opacity, QWidget* parent,
                  CQ7DocManager* documents = nullptr);

    // A number (ARGB), a colour text ("#" and 6 or 8 hex digits, a palette
    // entry index 0..255, a colour name) or nothing (the default mid grey).
    // 0, or the parser's code with the colour left as it was; E_INVALIDARG
    // for any other kind of value.
    virtual HRESULT SetColor(const VARIANT& color);
    std::string GetColorString() const { return m_colorText; }
    std::uint32_t GetColorValue() const { return m_colorValue; }

    std::int32_t GetPanelId() const { return m_panelId; }
    bool HasOpacity() const { return m_opacity; }
    int GetPageToShow() const { return m_pageToShow; }
    int GetEntryNumber() const { return m_entryNumber; }
    CAlphaColorPickerCtrl* GetSwatch() const { return m_swatch; }
    CRVLPropertySheetCtrl* GetSheet() const { return m_sheet; }
    CQ7DocManager* GetDocuments() const { return m_documents; }

protected:
    CRVLPropertySheetCtrl* m_sheet = nullptr;
    CAlphaColorPickerCtrl* m_swatch = nullptr;
    std::string m_colorText;
    std::uint32_t m_colorValue = 0;
    std::int32_t m_panelId;
    bool m_opacity;
    int m_pageToShow = kPageRGB;
    int m_entryNumber = 1;
    CQ7DocManager* m_documents;

private:
    HRESULT SetColorText(const std::string& text);
};

}  // namespace Ravlin5
