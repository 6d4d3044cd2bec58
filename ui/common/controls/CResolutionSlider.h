// A track bar over the shown resolutions of one panel type, with the text
// of each position. Resolutions for system designers only are left out
// unless "Setup Page Designer" is on.
#pragma once

#include "model/resources/CQ7Resolutions.h"
#include "platform/ResultCodes.h"
#include "ui/common/controls/CPickerContext.h"

#include <QSlider>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Ravlin5 {

class CResolutionSlider : public QSlider {
    Q_OBJECT
public:
    explicit CResolutionSlider(QWidget* parent = nullptr);

    void SetContext(const CPickerContext& context) { m_context = context; }

    // Loads the shown resolutions of the panel type with that record id;
    // their number, 0 without document manager or record.
    std::int32_t LoadResolutions(std::int32_t panelTypeId);
    std::int32_t ShownCount() const { return static_cast<std::int32_t>(m_resolutions.size()); }
    bool HasExtension() const { return m_hasExtension; }
    // (0, 0) outside the list or for a value that is not a number.
    std::pair<std::int32_t, std::int32_t> GetResolutionSize(int index) const;
    std::string GetResolutionText(int index) const;
    // 1 without extensions; E_INVALIDARG outside the list; else 0 (or the
    // record's failure) with the text.
    HRESULT GetResolutionExtension(int index, std::string* out) const;
    // The first shown resolution of that size (and, with extensions and a
    // non-empty extension, of that extension ignoring case); -1 when none.
    int FindShownResolution(std::int32_t width, std::int32_t height, const std::string& extension) const;
    const CQ7Resolutions* ResolutionAt(int index) const;

private:
    CPickerContext m_context;
    std::vector<CQ7Resolutions> m_resolutions;
    bool m_hasExtension = false;
};

}  // namespace Ravlin5
