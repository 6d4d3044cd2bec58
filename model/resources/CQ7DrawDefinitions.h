// The system graphics definitions as the document manager holds them for
// the life of the process: border definitions, styles and families; cursor
// and slider definitions with their families; effect definitions by number
// with their families; popup effect definitions by number. Filled once from
// the tree of the system graphics file and shared by every open project.
#pragma once

#include "model/resources/CQ7BorderDef.h"
#include "model/resources/CQ7BorderFamily.h"
#include "model/resources/CQ7BorderStyle.h"
#include "model/resources/CQ7CursorDef.h"
#include "model/resources/CQ7CursorFamily.h"
#include "model/resources/CQ7EffectDef.h"
#include "model/resources/CQ7EffectFamily.h"
#include "model/resources/CQ7PopupEffectDef.h"
#include "model/resources/CQ7SliderDef.h"
#include "model/resources/CQ7SliderFamily.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CQ7DataModelItem;

class CQ7DrawDefinitions {
public:
    static constexpr std::size_t kSlots = 20;
    // Cursor and slider definitions stop one short of their slots.
    static constexpr std::size_t kMaxCursorOrSliderDefs = 19;
    static constexpr std::int32_t kEffectSlots = 63;
    static constexpr std::int32_t kPopupEffectSlots = 16;

    static constexpr HRESULT kDuplicateFamilyName = MakeHResult(0xF0000868u);
    static constexpr HRESULT kEmptyFamilyName = MakeHResult(0xF0000869u);
    static constexpr HRESULT kDuplicateBorderName = MakeHResult(0xF000086Du);
    static constexpr HRESULT kEmptyBorderName = MakeHResult(0xF000086Eu);
    static constexpr const char* kLoadWarning =
        "An error occurred while initializing the border definitions.\n\n"
        "If this error persists, please contact Technical Support.";

    // The support-files folder ends with a separator; the image definitions
    // take their folders from it.
    explicit CQ7DrawDefinitions(std::string supportFilesFolder = std::string());
    CQ7DrawDefinitions(const CQ7DrawDefinitions&) = delete;
    CQ7DrawDefinitions& operator=(const CQ7DrawDefinitions&) = delete;
    ~CQ7DrawDefinitions();

    // Fills the definitions from the tree of the system graphics file; 0 or
    // the code that ended the read (what was read before stays).
    HRESULT ReadDrawDefinitions(const CQ7DataModelItem* root);

    // 0xF000086E for an empty name, 0xF000086D for a name present ignoring
    // case; otherwise the definition is kept and gets its implicit style.
    HRESULT AddBorderDef(std::unique_ptr<CQ7BorderDef> definition);
    // 0 when a style was added, 1 when a style of that name exists,
    // E_INVALIDARG for an unnamed definition.
    HRESULT AddImplicitBorderStyle(const CQ7BorderDef& definition);
    // Appended to the reading order; a named style also replaces an earlier
    // style of that name in the name map.
    HRESULT AddBorderStyle(std::unique_ptr<CQ7BorderStyle> style);
    // 0xF0000869 for an empty name, 0xF0000868 for a name present ignoring
    // case.
    HRESULT AddBorderFamily(std::unique_ptr<CQ7BorderFamily> family);
    // 1 and the definition dropped once 19 are held.
    HRESULT AddCursorDef(std::unique_ptr<CQ7CursorDef> definition);
    HRESULT AddSliderDef(std::unique_ptr<CQ7SliderDef> definition);
    // 1 and the family dropped once the 20 slots are full.
    HRESULT AddCursorFamily(std::unique_ptr<CQ7CursorFamily> family);
    HRESULT AddSliderFamily(std::unique_ptr<CQ7SliderFamily> family);
    HRESULT AddEffectFamily(std::unique_ptr<CQ7EffectFamily> family);
    // Placed in the slot (0 to 62, 0 to 15) when it is free; 1 and dropped
    // otherwise.
    HRESULT AddEffectDef(std::unique_ptr<CQ7EffectDef> definition, std::int32_t slot);
    HRESULT AddPopupEffectDef(std::unique_ptr<CQ7PopupEffectDef> definition, std::int32_t slot);

    // Lists of copies: border styles in reading order, definitions and
    // families in the order of their lower-cased names.
    HRESULT GetBorderDefs(std::vector<CQ7BorderDef>* out) const;
    HRESULT GetBorderStyles(std::vector<CQ7BorderStyle>* out) const;
    HRESULT GetBorderFamilies(std::vector<CQ7BorderFamily>* out) const;
    // The stored definition of that name ignoring case; E_INVALIDARG for an
    // empty name, a null out or no match.
    HRESULT FindBorderDef(const std::string& name, const CQ7BorderDef** out) const;
    // The first style in reading order of that name; 1 when none.
    HRESULT FindBorderStyle(const std::string& name, const CQ7BorderStyle** out) const;
    // Copies of the definitions named by the style's off, on, drag and drop
    // names, in that order (names without a definition skipped).
    HRESULT GetBorderStyleDefs(const std::string& styleName, std::vector<CQ7BorderDef>* out) const;
    // Copies of the styles named by the family's members; 1 when the family
    // is absent.
    HRESULT GetBorderFamilyStyles(const std::string& familyName, std::vector<CQ7BorderStyle>* out) const;

    HRESULT GetCursorDefs(std::vector<CQ7CursorDef>* out) const;
    HRESULT GetSliderDefs(std::vector<CQ7SliderDef>* out) const;
    // Searched from the last definition to the first; E_INVALIDARG for an
    // empty name, a null out or no match.
    HRESULT FindCursorDef(const std::string& name, const CQ7CursorDef** out) const;
    HRESULT FindSliderDef(const std::string& name, const CQ7SliderDef** out) const;
    HRESULT GetEffectDefs(std::vector<CQ7EffectDef>* out) const;
    HRESULT GetPopupEffectDefs(std::vector<CQ7PopupEffectDef>* out) const;
    HRESULT GetEffectFamilies(std::vector<CQ7EffectFamily>* out) const;
    HRESULT FindEffectDef(const std::string& name, const CQ7EffectDef** out) const;
    // E_INVALIDARG for a null out or a number outside 1..63 (1..16); 1 for
    // an empty slot.
    HRESULT GetEffectDef(std::int32_t number, const CQ7EffectDef** out) const;
    HRESULT GetPopupEffectDef(std::int32_t number, const CQ7PopupEffectDef** out) const;

    std::size_t BorderDefCount() const { return m_borderDefs.size(); }
    std::size_t BorderStyleCount() const { return m_borderStyles.size(); }
    std::size_t BorderFamilyCount() const { return m_borderFamilies.size(); }
    std::size_t CursorDefCount() const { return m_cursorDefCount; }
    std::size_t SliderDefCount() const { return m_sliderDefCount; }
    std::size_t CursorFamilyCount() const { return m_cursorFamilyCount; }
    std::size_t SliderFamilyCount() const { return m_sliderFamilyCount; }
    std::size_t EffectFamilyCount() const { return m_effectFamilyCount; }
    const CQ7CursorFamily* CursorFamilyAt(std::size_t i) const { return i < kSlots ? m_cursorFamilies[i].get() : nullptr; }
    const CQ7SliderFamily* SliderFamilyAt(std::size_t i) const { return i < kSlots ? m_sliderFamilies[i].get() : nullptr; }
    const CQ7EffectFamily* EffectFamilyAt(std::size_t i) const { return i < kSlots ? m_effectFamilies[i].get() : nullptr; }

private:
    HRESULT ReadBorder(const CQ7DataModelItem* item);
    HRESULT ReadBorderStyle(const CQ7DataModelItem* item);
    HRESULT ReadBorderFamily(const CQ7DataModelItem* item);

    std::string m_supportFilesFolder;
    std::vector<std::unique_ptr<CQ7BorderDef>> m_borderDefs;
    std::map<std::string, CQ7BorderDef*> m_borderDefsByName;
    std::vector<std::unique_ptr<CQ7BorderStyle>> m_borderStyles;
    std::map<std::string, CQ7BorderStyle*> m_borderStylesByName;
    std::map<std::string, std::unique_ptr<CQ7BorderFamily>> m_borderFamilies;
    // Lower-cased member name -> key of the first family (in key order)
    // listing it.
    std::map<std::string, std::string> m_familyByMember;
    std::array<std::unique_ptr<CQ7CursorDef>, kSlots> m_cursorDefs;
    std::size_t m_cursorDefCount = 0;
    std::array<std::unique_ptr<CQ7SliderDef>, kSlots> m_sliderDefs;
    std::size_t m_sliderDefCount = 0;
    std::array<std::unique_ptr<CQ7CursorFamily>, kSlots> m_cursorFamilies;
    std::size_t m_cursorFamilyCount = 0;
    std::array<std::unique_ptr<CQ7SliderFamily>, kSlots> m_sliderFamilies;
    std::size_t m_sliderFamilyCount = 0;
    std::array<std::unique_ptr<CQ7EffectFamily>, kSlots> m_effectFamilies;
    std::size_t m_effectFamilyCount = 0;
    std::array<std::unique_ptr<CQ7EffectDef>, kEffectSlots> m_effectDefs;
    std::array<std::unique_ptr<CQ7PopupEffectDef>, kPopupEffectSlots> m_popupEffectDefs;
    // While a file is read: member name -> family name (exact keys; the first
    // family listing a name wins).
    std::map<std::string, std::string> m_memberFamilies;
};
