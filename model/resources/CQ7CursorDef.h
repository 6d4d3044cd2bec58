// A stock slider cursor: its number, its image and mask file (from the base
// name) and its equivalents among the older panels' cursors.
#pragma once

#include "model/command/CQ7DMBase.h"

#include <cstdint>
#include <string>
#include <vector>

class CQ7CursorDef : public CQ7DMBase {
public:
    CQ7CursorDef() = default;
    // The image folder is the cursors folder of the system graphics.
    explicit CQ7CursorDef(const std::string& supportFilesFolder);
    CQ7CursorDef(const CQ7CursorDef&) = default;
    CQ7CursorDef& operator=(const CQ7CursorDef&) = default;
    ~CQ7CursorDef() override = default;

    HRESULT GetName(VARIANT* out, std::int32_t mode) const;
    HRESULT GetNumber(VARIANT* out, std::int32_t mode) const;
    HRESULT GetIsMultiColor(VARIANT* out, std::int32_t mode) const;
    HRESULT GetImageFile(VARIANT* out, std::int32_t mode) const;
    HRESULT GetAlphaFile(VARIANT* out, std::int32_t mode) const;

    HRESULT SetName(const VARIANT& value);
    // Also sets the image (".png") and mask ("_alpha.png") file names.
    HRESULT SetBaseFile(const VARIANT& value);
    HRESULT SetIsMultiColor(const VARIANT& value);
    HRESULT SetNumber(const VARIANT& value);
    // Accepted: 0 and 1.
    HRESULT AddQ6Equivalent(const VARIANT& value);
    // The setter of a property id (0x1203 to 0x1206, 0x1007); 1 for others.
    HRESULT SetProperty(std::int32_t propertyId, const VARIANT& value);

    const std::string& DefinitionName() const { return m_defName; }
    std::int32_t Number() const { return m_number; }
    const std::vector<std::int16_t>& Q6Equivalents() const { return m_q6Equivalents; }

private:
    std::string m_defName;
    std::string m_baseFile;
    bool m_multiColor = true;
    std::int32_t m_number = 0;
    std::string m_imageFolder;
    std::string m_imageFile;
    std::string m_alphaFile;
    std::vector<std::int16_t> m_q6Equivalents;
};
