// One project image or sound opened in an outside editor: the resource's
// name, its file in the panel's resource folder, the copy the editor works
// on in the panel's edit folder, the id of the file watch on that copy, the
// source file's last-write time when the edit began, the kind (0 image,
// 1 sound) and the window to tell when the edited copy has replaced the
// resource.
#pragma once

#include "model/command/CQ7DMBase.h"
#include "platform/Variant.h"

#include <cstdint>
#include <string>

class CQ7ResourceFile : public CQ7DMBase {
public:
    // Texts of this length and longer are refused.
    static constexpr std::size_t kMaxTextLength = 260;
    static constexpr std::int32_t kImage = 0;
    static constexpr std::int32_t kSound = 1;

    CQ7ResourceFile() = default;
    CQ7ResourceFile(const CQ7ResourceFile& other) = default;
    CQ7ResourceFile& operator=(const CQ7ResourceFile& other) = default;
    ~CQ7ResourceFile() override = default;

    // Each 0, or 1 and no change for a value of another type, a text that is
    // too long, or a number that is negative or the current one.
    HRESULT SetName(const VARIANT& value) { return SetText(value, &m_name); }
    HRESULT SetSourcePath(const VARIANT& value) { return SetText(value, &m_sourcePath); }
    HRESULT SetEditShortPath(const VARIANT& value) { return SetText(value, &m_editShortPath); }
    HRESULT SetEditPath(const VARIANT& value) { return SetText(value, &m_editPath); }
    HRESULT SetWatchId(const VARIANT& value) { return SetNumber(value, &m_watchId); }
    HRESULT SetSourceTimeLow(const VARIANT& value) { return SetNumber(value, &m_sourceTimeLow); }
    HRESULT SetSourceTimeHigh(const VARIANT& value) { return SetNumber(value, &m_sourceTimeHigh); }
    HRESULT SetNotifyWindow(const VARIANT& value) { return SetNumber(value, &m_notifyWindow); }
    // A 16-bit value.
    HRESULT SetKind(const VARIANT& value);

    // 1 for a null out, else the value and 0.
    HRESULT GetName(VARIANT* out) const;
    HRESULT GetWatchId(VARIANT* out) const;
    HRESULT GetNotifyWindow(VARIANT* out) const;

    const std::string& Name() const { return m_name; }
    const std::string& SourcePath() const { return m_sourcePath; }
    const std::string& EditShortPath() const { return m_editShortPath; }
    const std::string& EditPath() const { return m_editPath; }
    std::int32_t WatchId() const { return m_watchId; }
    std::int32_t SourceTimeLow() const { return m_sourceTimeLow; }
    std::int32_t SourceTimeHigh() const { return m_sourceTimeHigh; }
    std::int32_t Kind() const { return m_kind; }
    std::int32_t NotifyWindow() const { return m_notifyWindow; }

private:
    static HRESULT SetText(const VARIANT& value, std::string* field);
    static HRESULT SetNumber(const VARIANT& value, std::int32_t* field);

    std::string m_name;
    std::string m_sourcePath;
    std::string m_editShortPath;
    std::string m_editPath;
    std::int32_t m_watchId = 0;
    std::int32_t m_sourceTimeLow = 0;
    std::int32_t m_sourceTimeHigh = 0;
    std::int32_t m_kind = 0;
    std::int32_t m_notifyWindow = 0;
};
