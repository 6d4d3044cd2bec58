// The content of the positioning editor's view: one state of a button (or
// page) centred on a background three times its size, with a frame around
// each bitmap and around the text. Frames are selected, dragged, nudged,
// re-anchored and re-ordered here; every move goes at once into the
// rendered button and into the state's data, and is reported to the dialog.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBorderCache;
class CFGButton;
class CPanelAccess;
class CPositioningState;
class CQ7DocManager;

class CPositioningView {
public:
    // Item ids: (entry << 16) | kind; kind 1 the button itself (id 1), 2 a
    // bitmap entry's frame, 3 the text's frame (id 3).
    static constexpr std::int32_t kButton = 1;
    static constexpr std::int32_t kBitmap = 2;
    static constexpr std::int32_t kText = 3;
    static std::int32_t BitmapId(std::int32_t entry) { return (entry << 16) | kBitmap; }
    static std::int32_t KindOf(std::int32_t id) { return id & 0xFFFF; }
    static std::int32_t EntryOf(std::int32_t id) { return id >> 16; }

    // What the view tells its host.
    enum Report : std::int32_t {
        kMoved = 1, kReanchored = 2, kSelected = 3, kDeselected = 4, kOverItem = 5, kPointer = 6, kDoesNotFit = 7
    };
    struct EditRecord {
        std::int32_t kind = 0, entry = 0, justification = 0, y = 0, x = 0, flags = 0;
    };
    using ReportSink = std::function<void(Report, const EditRecord&, const std::vector<std::int32_t>& ids)>;

    struct Frame {
        std::int32_t id = 0;
        std::int32_t left = 0, top = 0, width = 0, height = 0;  // view pixels
        std::int32_t z = 0;
        bool selected = false;
        std::int32_t Right() const { return left + width - 1; }   // inclusive
        std::int32_t Bottom() const { return top + height - 1; }  // inclusive
    };

    struct Services {
        CQ7DocManager* docManager = nullptr;
        CPanelAccess* panelAccess = nullptr;
        CBorderCache* borderCache = nullptr;
        std::string folder;
    };

    CPositioningView(const Services& services, ReportSink sink);
    ~CPositioningView();
    CPositioningView(const CPositioningView&) = delete;
    CPositioningView& operator=(const CPositioningView&) = delete;

    HRESULT LoadContent(CPositioningState* state);
    std::int32_t ViewWidth() const { return m_viewW; }
    std::int32_t ViewHeight() const { return m_viewH; }
    std::int32_t OriginX() const { return m_ox; }
    std::int32_t OriginY() const { return m_oy; }
    const std::vector<Frame>& Frames() const { return m_frames; }
    const Frame* FindFrame(std::int32_t id) const;
    // The frame ids in drawing order (lowest z first); the button is below all.
    std::vector<std::int32_t> DrawingOrder() const;
    std::int32_t ZOrderOf(std::int32_t id) const;  // item 1 is 1
    // The button at the origin drawn with the state's edited positions
    // (rows of blue, green, red bytes, the view's size); page colour around.
    // The view keeps the pixels: they stay valid until the next Render or
    // LoadContent.
    const std::vector<std::uint8_t>& Render();

    // Anchors 1..9 inside the button less its border; 10 counts as 1.
    HRESULT ComputeAnchor(std::int32_t anchor, std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom, std::int32_t* dx, std::int32_t* dy) const;
    HRESULT PositionItem(std::int32_t kind, std::int32_t entry, std::int32_t width, std::int32_t height,
                         std::int32_t* x, std::int32_t* y);
    // Directions: 0 centre, 1 up, 2 right, 3 down, 4 left.
    void Nudge(std::int32_t direction, std::int32_t step, const std::vector<std::int32_t>& ids);
    void ApplyJustification(std::int32_t anchor, const std::vector<std::int32_t>& ids);
    bool BringToFront(std::int32_t id);
    bool SendToBack(std::int32_t id);
    // A drag ended: the frame's new top-left in view pixels.
    void MoveByUser(std::int32_t id, std::int32_t left, std::int32_t top);
    void SelectItems(const std::vector<std::int32_t>& ids, bool add);
    void ClearSelection();
    std::vector<std::int32_t> SelectedItems() const;
    // The topmost frame (or the button, 1) at a view point; 0 for none.
    std::int32_t HitTest(std::int32_t x, std::int32_t y) const;
    void PointerAt(std::int32_t x, std::int32_t y);

private:
    void AddFrame(std::int32_t kind, std::int32_t entry, std::int32_t z);
    bool MeasureText(std::int32_t* width, std::int32_t* height) const;
    void Moved(Frame& frame, std::int32_t left, std::int32_t top, bool byUser);
    void ApplyToButton();
    void Emit(Report report, const EditRecord& record, const std::vector<std::int32_t>& ids = {}) const;
    void FreeSurface();

    Services m_services;
    ReportSink m_sink;
    CPositioningState* m_state = nullptr;
    std::unique_ptr<CFGButton> m_button;
    std::int32_t m_viewW = 0, m_viewH = 0, m_ox = 0, m_oy = 0, m_bw = 0, m_bh = 0;
    std::int32_t m_il = 0, m_it = 0, m_ir = 0, m_ib = 0;
    std::vector<Frame> m_frames;
    std::int32_t m_surface = -1;  // the button's surface, kept between redraws
    std::vector<std::uint8_t> m_pixels;
    std::uint32_t m_pixelsPage = 0;
};
