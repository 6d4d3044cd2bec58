// One visual state of a button, or the own state of a page or popup page:
// fill, border, colours, text with its fonts and effects, up to five
// bitmaps, a mask image, a sound and video settings. A state keeps the
// panel's image and sound references, font references and feature-use
// counts in step while it changes.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "model/button/CQ7PropertyReadTag.h"
#include "platform/Variant.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQ7Button;
class CQ7Page;
class CQ7PopupPage;
class IQ7StateOwner;
class CQ8Command;
class CQ7DataModelItem;
class IQ7ButtonPanel;

// One bitmap drawn by a state.
struct CQ7BitmapEntry {
    std::int16_t reserved = 0;
    std::string fileName;            // 0x501
    std::int32_t justification = 5;  // 0x503: 0 absolute, 1..9 anchors, 10 scale to fit
    std::int32_t offsetX = 0;        // 0x504
    std::int32_t offsetY = 0;        // 0x505
};

class CQ7State : public CQ7DMBase {
public:
    static constexpr std::int32_t kMaxBitmapEntries = 5;
    static constexpr std::int32_t kMaxGradientColors = 10;
    static constexpr std::size_t kMaxTextLength = 4095;

    explicit CQ7State(IQ7ButtonPanel* panel);
    CQ7State();
    CQ7State(const CQ7State&) = delete;
    ~CQ7State() override;
    CQ7State& operator=(const CQ7State& other);

    // ---- Owner binding (each 0) ----
    // The page (popup page) whose own state this is. Templates so that the
    // caller, who sees the page's class, hands over its owner interface too.
    template <class Page>
    HRESULT SetOwnerPage(Page* page)
    {
        return AttachToPage(page, page);
    }
    template <class PopupPage>
    HRESULT SetOwnerPopupPage(PopupPage* popupPage)
    {
        return AttachToPopupPage(popupPage, popupPage);
    }
    HRESULT SetOwnerButton(CQ7Button* button);
    HRESULT SetPanel(IQ7ButtonPanel* panel);
    HRESULT GetPage(CQ7Page** out) const;
    HRESULT GetPopupPage(CQ7PopupPage** out) const;
    HRESULT GetButton(CQ7Button** out) const;
    IQ7ButtonPanel* Panel() const { return m_panel; }
    // Asks for the memory of the panel link and the image, sound and font
    // names ahead of a walk that reads them.
    void PrefetchReferences() const
    {
        __builtin_prefetch(&m_panel);
        __builtin_prefetch(&m_fontFile);
    }
    CQ7Button* Button() const { return m_button; }
    bool IsPageState() const { return m_pageStateFlag == VARIANT_TRUE; }
    bool IsPopupPageState() const { return m_popupPageStateFlag == VARIANT_TRUE; }

    // ---- Plain accessors ----
    std::int32_t GetNumber() const { return m_number; }
    void SetNumber(std::int32_t number) { m_number = number; }
    void SetCopyIDValue(std::int32_t id) { m_copyId = id; }
    std::int32_t GetCopyIDValue() const { return m_copyId; }
    std::int32_t GetMaxStateMark() const { return m_maxStateMark; }
    void SetMaxStateMark(std::int32_t mark) { m_maxStateMark = mark; }
    HRESULT GetBitmapEntryName(std::int32_t index, std::string* out) const;
    HRESULT GetMaskImageName(std::string* out) const;
    HRESULT GetSoundName(std::string* out) const;
    std::int32_t BitmapEntryCount() const { return static_cast<std::int32_t>(m_bitmaps.size()); }
    const std::string& BorderName() const { return m_border; }
    const std::string& DefaultDrawOrder() const { return m_defaultDrawOrder; }
    void SetFontReferenceSuppression(VARIANT_BOOL on) { m_suppressFontRefs = on; }

    // ---- Bookkeeping ----
    void AddFeatureUses();
    void RemoveFeatureUses();
    HRESULT AddBitmapReference(const std::string& name);
    HRESULT RemoveBitmapReference(const std::string& name);
    HRESULT AddAllBitmapReferences();
    HRESULT UpdateMaskImageReference(const std::string& oldName);
    HRESULT UpdateSoundReference(const std::string& oldName);
    // Defaults of a new page (kind 1), popup page (2) or button (3, 13, 14)
    // from the model preferences; which 0 for the off state, 1 for the on
    // state. 0, or the border-style lookup's code when the style is unknown.
    HRESULT SetGeneratedDefaults(std::int32_t which, CQ8Command* command, std::int32_t kind);
    HRESULT RetargetMaskImageCommands(std::int32_t newNumber, CQ8Command* command);
    // "holder id,button id,number,holder name,x,y,number".
    HRESULT GetLocationText(std::string* out, double horizontalFactor, double verticalFactor) const;
    // The holder id and name, the button id and name that describe the
    // state to the panel.
    void GetHolderIdentity(std::int32_t* holderId, std::string* holderName, std::int32_t* buttonId,
                           std::string* buttonName) const;

    // ---- Getters (mode 1 default, 2 only when not default, else current) ----
    HRESULT GetNumber(VARIANT* out, std::int32_t mode) const;
    HRESULT GetDrawOrder(VARIANT* out, std::int32_t mode) const;
    HRESULT GetBorder(VARIANT* out, std::int32_t mode) const;
    HRESULT GetMaskImage(VARIANT* out, std::int32_t mode) const;
    HRESULT GetColorBorder(VARIANT* out, std::int32_t mode) const;
    HRESULT GetFillType(VARIANT* out, std::int32_t mode) const;
    HRESULT GetColorFill(VARIANT* out, std::int32_t mode) const;
    HRESULT GetGradientColors(VARIANT* out, std::int32_t mode) const;
    HRESULT GetGradientRadius(VARIANT* out, std::int32_t mode) const;
    HRESULT GetGradientCenterX(VARIANT* out, std::int32_t mode) const;
    HRESULT GetGradientCenterY(VARIANT* out, std::int32_t mode) const;
    HRESULT GetColorText(VARIANT* out, std::int32_t mode) const;
    HRESULT GetEffectTextColor(VARIANT* out, std::int32_t mode) const;
    HRESULT GetColorLayout(VARIANT* out, std::int32_t mode) const;
    HRESULT GetOverallOpacity(VARIANT* out, std::int32_t mode) const;
    HRESULT GetVideoGraphicsFill(VARIANT* out, std::int32_t mode) const;
    HRESULT GetVideoCrop(VARIANT* out, std::int32_t mode) const;
    HRESULT GetVideoPassthru(VARIANT* out, std::int32_t mode) const;
    HRESULT GetStreamingSource(VARIANT* out, std::int32_t mode) const;
    HRESULT GetFontFile(VARIANT* out, std::int32_t mode) const;
    const std::string& FontFileName() const { return m_fontFile; }
    HRESULT GetFontSize(VARIANT* out, std::int32_t mode) const;
    HRESULT GetText(VARIANT* out, std::int32_t mode) const;
    HRESULT GetJustifyText(VARIANT* out, std::int32_t mode) const;
    HRESULT GetOffsetTextX(VARIANT* out, std::int32_t mode) const;
    HRESULT GetOffsetTextY(VARIANT* out, std::int32_t mode) const;
    HRESULT GetEffectText(VARIANT* out, std::int32_t mode) const;
    HRESULT GetWordWrap(VARIANT* out, std::int32_t mode) const;
    HRESULT GetAltFontFile(VARIANT* out, std::int32_t mode) const;
    HRESULT GetAltFontSize(VARIANT* out, std::int32_t mode) const;
    HRESULT GetCopyID(VARIANT* out, std::int32_t mode) const;
    HRESULT GetSound(VARIANT* out, std::int32_t mode) const;
    HRESULT GetMarqueeDirection(VARIANT* out, std::int32_t mode) const;
    HRESULT GetMarqueeRepeat(VARIANT* out, std::int32_t mode) const;
    HRESULT GetScaleSetupImages(VARIANT* out, std::int32_t mode) const;
    HRESULT GetStretchImage(VARIANT* out, std::int32_t mode) const;
    HRESULT GetBitmapEntryFileName(std::int32_t index, VARIANT* out, std::int32_t mode) const;
    HRESULT GetBitmapEntryJustification(std::int32_t index, VARIANT* out, std::int32_t mode) const;
    HRESULT GetBitmapEntryOffsetX(std::int32_t index, VARIANT* out, std::int32_t mode) const;
    HRESULT GetBitmapEntryOffsetY(std::int32_t index, VARIANT* out, std::int32_t mode) const;
    // The getter of a state property id (0x404..0x429); 1 for an id without one.
    HRESULT GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t mode) const;

    // ---- Setters: 0 stored or equal, 1 refused ----
    HRESULT SetDrawOrder(const VARIANT& value);
    HRESULT SetBorder(const VARIANT& value);
    HRESULT SetMaskImage(const VARIANT& value, VARIANT_BOOL noUndo, VARIANT_BOOL skipCheck);
    HRESULT SetColorBorder(const VARIANT& value);
    HRESULT SetFillType(const VARIANT& value);
    HRESULT SetColorFill(const VARIANT& value);
    HRESULT SetGradientColors(const VARIANT& value);
    HRESULT SetGradientRadius(const VARIANT& value);
    HRESULT SetGradientCenterX(const VARIANT& value);
    HRESULT SetGradientCenterY(const VARIANT& value);
    HRESULT SetColorText(const VARIANT& value);
    HRESULT SetEffectTextColor(const VARIANT& value);
    HRESULT SetColorLayout(const VARIANT& value);
    HRESULT SetOverallOpacity(const VARIANT& value);
    HRESULT SetVideoGraphicsFill(const VARIANT& value);
    HRESULT SetVideoCrop(const VARIANT& value);
    HRESULT SetVideoPassthru(const VARIANT& value);
    HRESULT SetStreamingSource(const VARIANT& value, VARIANT_BOOL noUndo, VARIANT_BOOL skipCheck);
    HRESULT SetFontFile(const VARIANT& value);
    HRESULT SetFontSize(const VARIANT& value);
    HRESULT SetText(const VARIANT& value);
    HRESULT SetJustifyText(const VARIANT& value);
    HRESULT SetOffsetTextX(const VARIANT& value);
    HRESULT SetOffsetTextY(const VARIANT& value);
    HRESULT SetEffectText(const VARIANT& value);
    HRESULT SetWordWrap(const VARIANT& value);
    HRESULT SetAltFontFile(const VARIANT& value);
    HRESULT SetAltFontSize(const VARIANT& value);
    HRESULT SetCopyID(const VARIANT& value);
    HRESULT SetSound(const VARIANT& value, VARIANT_BOOL noUndo, VARIANT_BOOL skipCheck);
    HRESULT SetMarqueeDirection(const VARIANT& value);
    HRESULT SetMarqueeRepeat(const VARIANT& value);
    HRESULT SetScaleSetupImages(const VARIANT& value);
    HRESULT SetStretchImage(const VARIANT& value);
    HRESULT SetBitmapEntryFileName(std::int32_t index, const VARIANT& value, VARIANT_BOOL noUndo,
                                   VARIANT_BOOL skipCheck);
    HRESULT SetBitmapEntryJustification(std::int32_t index, const VARIANT& value);
    HRESULT SetBitmapEntryOffsetX(std::int32_t index, const VARIANT& value);
    HRESULT SetBitmapEntryOffsetY(std::int32_t index, const VARIANT& value);
    // The setter of a state property id, as the "State Set " handler calls
    // it; 1 for an id without one.
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value);

    // ---- Commands ----
    HRESULT ExecuteCommand(CQ8Command* command);

    // ---- Elements ----
    // Fills a state item (0x401 under a button, or a page's own state item)
    // with the number and the properties the owner's button type carries,
    // in the getter mode; 1 for a null item.
    HRESULT WriteStateData(CQ7DataModelItem* stateItem, std::int32_t mode) const;
    // One property as WriteStateData in mode 0 holds it: S_OK with its
    // value, S_FALSE when that write leaves it out, E_NOTIMPL for an id
    // that is no plain value of the write (the number, the bitmap entries,
    // ids outside 0x405..0x429).
    HRESULT GetWrittenValue(std::int32_t id, VARIANT* out) const;
    // Appends one 0x419 item per bitmap entry (which 0) or for entry which.
    HRESULT WriteBitmapEntries(CQ7DataModelItem* stateItem, std::int32_t which, std::int32_t mode) const;
    // The state's clipboard tree under root (0x101): page > button > state,
    // then the panel type and screen size of the source panel.
    HRESULT WriteClipboardData(CQ7DataModelItem* root, std::int32_t mode) const;
    // The same skeleton with a state item that holds only the number 1 and
    // the bitmap entries (which 0: all, n: entry n).
    HRESULT WriteBitmapClipboardData(CQ7DataModelItem* root, std::int32_t which, std::int32_t mode) const;
    // Reads a state item into this state without recording undo. paste -1
    // for a clipboard paste; rescale -1 when root (0x101) describes a
    // source panel of another size.
    HRESULT ReadStateData(const CQ7DataModelItem* stateItem, std::int16_t paste, std::int16_t rescale,
                          const CQ7DataModelItem* root);
    // Appends one bitmap entry read from an entry item (0x419); entries
    // beyond the five a state holds are dropped (1).
    HRESULT ReadBitmapEntry(const CQ7DataModelItem* entryItem);
    // One tag per property of a state item; the state is not touched.
    HRESULT ReadStateProperties(const CQ7DataModelItem* stateItem, CQ7PropertyReadTagList* list) const;

private:
    // What decides the properties a write holds, fixed for one write.
    struct WriteRules {
        std::int32_t type = 0;
        bool pageState = false;
        bool pageCopy = false;
        bool clipboardCopy = false;
        bool textArea2 = false;
        bool noDetail = false;
    };
    WriteRules MakeWriteRules() const;
    // Whether a write holds id (0x405..0x429), given the fill type read so far.
    bool Writes(const WriteRules& rules, std::int32_t id, std::int32_t mode, std::int32_t fillType) const;
    HRESULT ExecuteSetValue(CQ8Command* command);
    HRESULT ExecuteCopy(CQ8Command* command, VARIANT_BOOL setupPages);
    HRESULT ExecuteBitmapEntry(CQ8Command* command);
    // Bitmap entries pasted from clipboard text: one entry inserted at
    // targetIndex (1-based), or with targetIndex 0 or less all entries
    // replaced. Records no undo.
    HRESULT PasteBitmapEntries(const std::string& text, std::int32_t targetIndex);
    HRESULT SetColorText(const VARIANT& value, std::string* field, bool normalise);
    HRESULT SetShortText(const VARIANT& value, std::string* field);
    HRESULT SetI2(const VARIANT& value, std::int32_t* field, std::int32_t low, std::int32_t high);
    HRESULT SetFontName(const VARIANT& value, std::string* field);
    HRESULT SetFontSizeValue(const VARIANT& value, std::int32_t* field);
    HRESULT SetBool(const VARIANT& value, VARIANT_BOOL* field);
    HRESULT RecordOld(const VARIANT& old);
    bool CountsFeatures() const;
    bool MayTouchPanelReferences() const;
    void AddFontRef(const std::string& name);
    void RemoveFontRef(const std::string& name);
    HRESULT GenerateStateCommand(std::int32_t propertyId, const VARIANT& value);

    // The owner's panel and the names a rebuild of the panel's maps and
    // font registry reads of every state, side by side in memory.
    IQ7ButtonPanel* m_panel = nullptr;  // not owned
    std::vector<std::unique_ptr<CQ7BitmapEntry>> m_bitmaps;
    std::string m_sound;
    std::string m_maskImage;
    std::string m_fontFile;
    // Links and marks
    VARIANT_BOOL m_popupPageStateFlag = VARIANT_FALSE;
    VARIANT_BOOL m_pageStateFlag = VARIANT_FALSE;
    std::int32_t m_number = 0;
    std::int32_t m_maxStateMark = 0;
    // Properties
    std::string m_drawOrder;
    std::string m_defaultDrawOrder;
    std::int32_t m_videoGraphicsFill = 0;
    std::int32_t m_offsetTextX = 0;
    std::int32_t m_offsetTextY = 0;
    std::int32_t m_copyId = 0;
    std::int32_t m_justifyText = 5;
    std::int32_t m_marqueeDirection = 0;
    VARIANT_BOOL m_marqueeRepeat = VARIANT_FALSE;
    std::string m_border;
    VARIANT_BOOL m_wordWrap = VARIANT_FALSE;
    VARIANT_BOOL m_suppressFontRefs = VARIANT_FALSE;
    VARIANT_BOOL m_videoPassthru = VARIANT_FALSE;
    std::string m_streamingSource;
    std::int32_t m_fontSize = 12;
    std::string m_text;
    std::string m_altFontFile;
    std::int32_t m_altFontSize = 12;
    std::string m_colorBorder;
    std::int32_t m_fillType = 0;
    std::string m_colorFill;
    std::int32_t m_gradientRadius = 15;
    std::int32_t m_gradientCenterX = 50;
    std::int32_t m_gradientCenterY = 50;
    std::vector<std::string> m_gradientColors;
    std::string m_colorText;
    std::string m_effectTextColor = "#000000FF";
    std::string m_colorLayout;
    std::int32_t m_overallOpacity = 255;
    std::int32_t m_videoCrop = 0;
    std::int32_t m_effectText = 0;
    std::int32_t m_scaleSetupImages = 0;
    std::int32_t m_stretchImage = 0;
    HRESULT AttachToPage(CQ7Page* page, IQ7StateOwner* owner);
    HRESULT AttachToPopupPage(CQ7PopupPage* popupPage, IQ7StateOwner* owner);

    // Owners (not owned; the panel is above)
    CQ7Page* m_page = nullptr;
    CQ7PopupPage* m_popupPage = nullptr;
    IQ7StateOwner* m_owner = nullptr;  // the page or popup page above, as its interface
    CQ7Button* m_button = nullptr;
};
