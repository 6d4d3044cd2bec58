// A page-flip action of an event: flips to a page, shows or hides popup
// pages, optionally animated or behind a password.
#pragma once

#include "ui/editors/actions/CActionListEntry.h"

namespace Ravlin5 {

class CPgFlipctionListEntry : public CActionListEntry {
public:
    static constexpr std::int32_t kPreviousPage = 2;
    static constexpr std::int32_t kHideAllPopups = 8;
    static constexpr std::int32_t kStandardAnimated = 10;
    static constexpr std::int32_t kPreviousAnimated = 11;
    static constexpr std::int32_t kPasswordProtected = 12;
    static constexpr std::int32_t kMinDuration = 3;
    static constexpr std::int32_t kMaxDuration = 30;
    static constexpr std::int32_t kDefaultDuration = 15;

    CPgFlipctionListEntry();

    HRESULT ReadData(const CQ7DataModelItem* item) override;
    HRESULT AddPropertyCommands(const CTargID& target, std::int32_t eventId, std::int32_t actionIndex,
                                CQ8Command* composite) const override;
    HRESULT WriteData(std::unique_ptr<CQ7DataModelItem>* out) const override;
    int Validate() const override;
    std::string GetKindText() const override;
    int GetDescription(std::string* out, bool decorated) const override;
    std::unique_ptr<CActionListEntry> Clone() const override;

    // The password whose name equals the text ignoring case; E_INVALIDARG
    // for an empty or unknown name.
    HRESULT SetPasswordByName(const std::string& name);
    bool IsAnimated() const { return m_flipAction == kStandardAnimated || m_flipAction == kPreviousAnimated; }
    // Flip actions without a target hold "n/a".
    static bool HasNoTarget(std::int32_t flipAction)
    {
        return flipAction == kPreviousPage || flipAction == kHideAllPopups || flipAction == kPreviousAnimated;
    }

    std::int32_t GetFlipAction() const { return m_flipAction; }
    void SetFlipAction(std::int32_t v) { m_flipAction = v; }
    std::int32_t GetAnimation() const { return m_animation; }
    void SetAnimation(std::int32_t v) { m_animation = v; }
    std::int32_t GetOrigin() const { return m_origin; }
    void SetOrigin(std::int32_t v) { m_origin = v; }
    std::int32_t GetDuration() const { return m_duration; }
    void SetDuration(std::int32_t v) { m_duration = v; }
    std::int32_t GetPassword() const { return m_password; }
    void SetPassword(std::int32_t v) { m_password = v; }

private:
    std::int32_t m_flipAction = 0;
    std::int32_t m_animation = 0;
    std::int32_t m_origin = 0;
    std::int32_t m_duration = kDefaultDuration;
    std::int32_t m_password = 0;
};

}  // namespace Ravlin5
