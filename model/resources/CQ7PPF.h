// One record of the panel-type database: what the tool knows about one
// panel type (names, device class, sizes, 25 feature flags, video inputs,
// device ids, resolutions, system and reserved codes, colour variants).
// The document manager holds the records read at start-up; every user works
// on a copy.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "model/resources/CQ7CodeEntry.h"
#include "model/resources/CQ7ReservedCodeSet.h"
#include "model/resources/CQ7Resolutions.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CQ7SysCodeGroup;
class CQ7ReservedCodeGroup;

// One colour variant of the device.
struct tagCOLORENTRY {
    std::string name;
    std::uint32_t firstColor = 0;          // colour reference, red in the low byte
    std::uint32_t secondColor = 0xFFFFFF;
    std::string deviceImage;
    std::string bezelImage;
};

class CQ7PPF : public CQ7DMBase {
public:
    static constexpr std::int32_t kMaxIndex = 99;
    static constexpr std::uint32_t kInitialFeatures = 0x1824000;
    static constexpr std::int32_t kFeatureBitCount = 25;

    // Kinds of the reserved sets.
    static constexpr std::int32_t kReservedChannels = 0;
    static constexpr std::int32_t kReservedAddresses = 1;
    static constexpr std::int32_t kReservedLevels = 2;

    CQ7PPF();
    CQ7PPF(const CQ7PPF& other);
    CQ7PPF& operator=(const CQ7PPF& other);
    ~CQ7PPF() override;

    // Property getters in the getter modes; 1 for a null out.
    HRESULT GetDeviceId(VARIANT* out, std::int32_t mode) const;
    HRESULT GetScreenSize(VARIANT* out, std::int32_t mode) const;
    HRESULT GetDeviceClass(VARIANT* out, std::int32_t mode) const;
    HRESULT GetSeries(VARIANT* out, std::int32_t mode) const;
    HRESULT GetVideoInputs(VARIANT* out, std::int32_t mode) const;
    HRESULT GetWirelessVideoInputCount(VARIANT* out, std::int32_t mode) const;
    HRESULT GetUserIRCount(VARIANT* out, std::int32_t mode) const;
    HRESULT GetDynamicSetupPageWidth(VARIANT* out, std::int32_t mode) const;
    HRESULT GetDynamicSetupPageHeight(VARIANT* out, std::int32_t mode) const;
    HRESULT GetFilenameLimit(VARIANT* out, std::int32_t mode) const;
    HRESULT GetUSBType(VARIANT* out, std::int32_t mode) const;
    HRESULT GetRIdaruzType(VARIANT* out, std::int32_t mode) const;
    HRESULT GetTextRenderingType(VARIANT* out, std::int32_t mode) const;
    HRESULT GetPanelType(VARIANT* out, std::int32_t mode) const;
    HRESULT GetPanelProductName(VARIANT* out, std::int32_t mode) const;
    HRESULT GetDescription(VARIANT* out, std::int32_t mode) const;
    HRESULT GetPanelImageFile(VARIANT* out, std::int32_t mode) const;

    HRESULT GetStreamingVideoCapable(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasLightSensor(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasMotionSensor(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasBatteryLevel(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasCradleSensor(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHas38KHzIREmitter(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHas38KHzIRReceiver(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHas455KHzIREmitter(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHas455KHzIRReceiver(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasVoiceOverIP(VARIANT* out, std::int32_t mode) const;
    HRESULT GetPrivateTag(VARIANT* out, std::int32_t mode) const;
    HRESULT GetIsAudioDisabled(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasListBoxButtons(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasListBoxSelection(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasDynamicImages(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasComputerControl(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasScriblet(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasTextEntryButtons(VARIANT* out, std::int32_t mode) const;
    HRESULT GetPanelPreviewEnabled(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasDynamicSetupPages(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasFilenameLimit(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasExtension(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasFlyouts(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasPageFlipAnimations(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHasSubPageView(VARIANT* out, std::int32_t mode) const;

    // The getter of a property id; E_INVALIDARG for an id the record has no
    // getter for.
    HRESULT GetProperty(std::int32_t propertyId, VARIANT* out, std::int32_t mode) const;
    // The setter of a property id (what the database reader uses); 1 for a
    // wrongly typed value or an id without a setter.
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value);

    VARIANT GetDeviceClassVariant() const { return VARIANT::I2(static_cast<std::int16_t>(m_deviceClass)); }
    VARIANT GetSeriesVariant() const { return VARIANT::I2(static_cast<std::int16_t>(m_series)); }
    VARIANT GetRIdaruzTypeVariant() const { return VARIANT::I2(static_cast<std::int16_t>(m_fdType)); }

    // Plain tests: -1 when the flag is set, else 0.
    VARIANT_BOOL IsPrivate() const { return TestBit(10); }
    VARIANT_BOOL IsAudioDisabled() const { return TestBit(11); }
    VARIANT_BOOL HasListBoxSelection() const { return TestBit(13); }
    VARIANT_BOOL HasDynamicImages() const { return TestBit(14); }
    VARIANT_BOOL HasComputerControl() const { return TestBit(15); }
    VARIANT_BOOL HasScriblet() const { return TestBit(16); }
    VARIANT_BOOL HasTextEntryButtons() const { return TestBit(17); }
    VARIANT_BOOL HasDynamicSetupPages() const { return TestBit(19); }
    VARIANT_BOOL HasExtension() const { return TestBit(21); }
    VARIANT_BOOL HasSubPageView() const { return TestBit(24); }
    std::uint32_t Features() const { return m_features; }
    const std::string& PanelTypeName() const { return m_type; }

    // Device ids: E_INVALIDARG for 0 or less, 1 when present, else 0.
    HRESULT AddDeviceId(std::int32_t id);
    // E_INVALIDARG unless the vector is empty; ascending; 1 when none.
    HRESULT GetDeviceIds(std::vector<std::int32_t>* out) const;
    HRESULT HasDeviceId(std::int32_t id, VARIANT_BOOL* out) const;

    HRESULT AddVideoInputName(const std::string& name);
    HRESULT GetVideoInputNames(std::vector<std::string>* out) const;

    HRESULT AddSystemAddress(const CQ7CodeEntry& entry);
    HRESULT AddSystemChannel(const CQ7CodeEntry& entry);
    HRESULT AddSystemLevel(const CQ7CodeEntry& entry);
    // The own entries, then (with includeGroups) those of each system code
    // group; 1 for a null list.
    HRESULT GetSystemAddresses(std::vector<CQ7CodeEntry>* out, VARIANT_BOOL includeGroups) const;
    HRESULT GetSystemChannels(std::vector<CQ7CodeEntry>* out, VARIANT_BOOL includeGroups) const;
    HRESULT GetSystemLevels(std::vector<CQ7CodeEntry>* out, VARIANT_BOOL includeGroups) const;
    // 0 when the code is a system code of the record or its groups, else 1.
    HRESULT IsSystemAddress(std::int32_t code) const;
    HRESULT IsSystemChannel(std::int32_t code) const;
    HRESULT IsSystemLevel(std::int32_t code) const;

    // The groups belong to the database; the record refers to them.
    HRESULT AddSystemCodeGroup(const CQ7SysCodeGroup* group);
    HRESULT AddReservedCodeGroup(const CQ7ReservedCodeGroup* group);
    HRESULT GetSysCodeGroups(std::vector<const CQ7SysCodeGroup*>* out) const;
    HRESULT GetReservedCodeGroups(std::vector<const CQ7ReservedCodeGroup*>* out) const;

    // Adds to the record's own reserved set of a kind, made on first use;
    // E_INVALIDARG for another kind, else the set's AddEntry result.
    HRESULT AddOwnReservedEntry(std::int32_t kind, const CQ7CodeEntryEx& entry);
    // 1 for a null set; the own set, then (with includeGroups) the groups'
    // entries merged; 0 when the set received anything, else 1.
    HRESULT GetReservedAddressSet(CQ7ReservedCodeSet* out, VARIANT_BOOL includeGroups) const;
    HRESULT GetReservedChannelSet(CQ7ReservedCodeSet* out, VARIANT_BOOL includeGroups) const;
    HRESULT GetReservedLevelSet(CQ7ReservedCodeSet* out, VARIANT_BOOL includeGroups) const;
    HRESULT GetReservedSet(std::int32_t kind, CQ7ReservedCodeSet* out, VARIANT_BOOL includeGroups) const;

    HRESULT AddResolution(const CQ7Resolutions& resolution);
    HRESULT GetResolutions(std::vector<CQ7Resolutions>* out) const;
    // The first resolution of that (width, height); 1 when none.
    HRESULT FindResolution(const std::pair<std::int32_t, std::int32_t>& size, CQ7Resolutions* out) const;
    // E_INVALIDARG for a null out; with the filter -1 leaves out the
    // resolutions marked for system designers only.
    HRESULT CountResolutions(std::int32_t* out, VARIANT_BOOL filter) const;

    // Colour data "name|r,g,b|r,g,b": E_POINTER for null, E_INVALIDARG for
    // fewer than seven tokens.
    HRESULT AddColorEntry(const std::string* colorData, const std::string& deviceImage, const std::string& bezelImage);
    HRESULT GetColorEntries(std::vector<tagCOLORENTRY>* out) const;
    // The entry of that name ignoring case; 1 when none.
    HRESULT FindColorEntry(const std::string& name, tagCOLORENTRY* out) const;

    // The database index; 100 or more is refused with 1.
    HRESULT SetIndex(std::int32_t index);

private:
    VARIANT_BOOL TestBit(std::int32_t bit) const
    {
        return (m_features & (1u << bit)) ? VARIANT_TRUE : VARIANT_FALSE;
    }
    HRESULT GetFlag(std::int32_t bit, bool defaultValue, VARIANT* out, std::int32_t mode) const;
    HRESULT SetFlag(std::int32_t bit, const VARIANT& value);
    HRESULT SetShort(std::int32_t* field, const VARIANT& value);
    HRESULT SetLong(std::int32_t* field, const VARIANT& value);
    HRESULT SetString(std::string* field, const VARIANT& value);
    HRESULT GetSystemCodes(std::int32_t list, std::vector<CQ7CodeEntry>* out, VARIANT_BOOL includeGroups) const;
    HRESULT IsSystemCode(std::int32_t list, std::int32_t code) const;
    HRESULT GetReservedCodes(std::int32_t kind, CQ7ReservedCodeSet* out, VARIANT_BOOL includeGroups) const;
    const std::vector<CQ7CodeEntry>& OwnCodes(std::int32_t list) const;
    std::vector<CQ7CodeEntry>& OwnCodes(std::int32_t list);
    void CopyFrom(const CQ7PPF& other);

    std::int32_t m_deviceId = 0;
    std::set<std::int32_t> m_deviceIds;
    std::int32_t m_screenSize = 0;
    std::int32_t m_deviceClass = 1;
    std::int32_t m_series = 2;
    std::int32_t m_videoInputs = 0;
    std::vector<std::string> m_videoInputNames;
    std::int32_t m_wirelessVideoInputs = 0;
    std::int32_t m_userIRCount = 0;
    std::int32_t m_dynSetupWidth = 640;
    std::int32_t m_dynSetupHeight = 480;
    std::int32_t m_filenameLimit = 0;
    std::uint32_t m_features = kInitialFeatures;
    std::int32_t m_usbType = 0;
    std::int32_t m_fdType = 2;
    std::int32_t m_textType = 1;
    std::string m_type;
    std::string m_product;
    std::string m_description;
    std::string m_panelImage;
    std::vector<CQ7CodeEntry> m_systemAddresses;
    std::vector<CQ7CodeEntry> m_systemChannels;
    std::vector<CQ7CodeEntry> m_systemLevels;
    std::vector<CQ7Resolutions> m_resolutions;
    std::vector<const CQ7SysCodeGroup*> m_sysCodeGroups;  // not owned
    std::vector<tagCOLORENTRY> m_colorEntries;
    std::unique_ptr<CQ7ReservedCodeSet> m_reservedAddresses;
    std::unique_ptr<CQ7ReservedCodeSet> m_reservedChannels;
    std::unique_ptr<CQ7ReservedCodeSet> m_reservedLevels;
    std::vector<const CQ7ReservedCodeGroup*> m_reservedCodeGroups;  // not owned
};
