// Fix-ups: small records of the decisions a rescaling paste makes (the scale
// factors of a pasted object, a scaled border style chosen for a style, a
// scaled image copy already made, how many pasted states still use an
// original image), kept on the pasting command and found again by key.
#pragma once

#include "platform/ResultCodes.h"

#include <cstdint>
#include <memory>
#include <string>

class CQ7Panel;

// Keys. A key matches only a key of its own class.
class CQ7CmdFixupKey {
public:
    virtual ~CQ7CmdFixupKey() = default;
};

class CDynSetupImageFixupKey : public CQ7CmdFixupKey {
public:
    explicit CDynSetupImageFixupKey(std::string imageName) : m_imageName(std::move(imageName)) {}
    const std::string& ImageName() const { return m_imageName; }

private:
    std::string m_imageName;
};

class CDynSetupBorderStyleFixupKey : public CQ7CmdFixupKey {
public:
    CDynSetupBorderStyleFixupKey(float scale, std::string styleName) : m_scale(scale), m_styleName(std::move(styleName)) {}
    float Scale() const { return m_scale; }
    const std::string& StyleName() const { return m_styleName; }

private:
    float m_scale;
    std::string m_styleName;
};

class CDynSetupObjectFixupKey : public CQ7CmdFixupKey {
public:
    CDynSetupObjectFixupKey(std::int32_t objectKind, std::int32_t objectId) : m_kind(objectKind), m_id(objectId) {}
    std::int32_t ObjectKind() const { return m_kind; }
    std::int32_t ObjectId() const { return m_id; }

private:
    std::int32_t m_kind;
    std::int32_t m_id;
};

// Fix-up kinds.
constexpr std::int32_t kFixupScaledObject = 1;
constexpr std::int32_t kFixupScaledImage = 2;
constexpr std::int32_t kFixupOrigImage = 3;
constexpr std::int32_t kFixupScaledBorderStyle = 5;

// Object kinds of a scaled-object fix-up.
constexpr std::int32_t kFixupObjectPage = 1;
constexpr std::int32_t kFixupObjectPopupPage = 2;
constexpr std::int32_t kFixupObjectButton = 3;

class CQ7CmdFixup {
public:
    virtual ~CQ7CmdFixup() = default;
    // E_POINTER for null, E_INVALIDARG for a key of another class, 0 on a
    // match, 1 otherwise. A fix-up without key matches nothing.
    virtual HRESULT MatchesKey(const CQ7CmdFixupKey* key) const = 0;
    // E_INVALIDARG when out is null or already holds a fix-up; the copy is
    // marked as a clone and belongs to the caller.
    HRESULT Clone(std::unique_ptr<CQ7CmdFixup>* out) const;
    // Releases what the producer made (temporary files); clones never call it.
    virtual void Discard() {}

    std::int32_t Kind() const { return m_kind; }
    bool IsClone() const { return m_clone != 0; }
    const CQ7CmdFixupKey* Key() const { return m_key.get(); }

protected:
    explicit CQ7CmdFixup(std::int32_t kind) : m_kind(kind) {}
    virtual std::unique_ptr<CQ7CmdFixup> MakeCopy() const = 0;
    template <typename K, typename... A>
    void MakeKey(A&&... args)
    {
        try {
            m_key = std::make_unique<K>(std::forward<A>(args)...);
        } catch (...) {
            m_key.reset();
        }
    }

private:
    std::int32_t m_kind;
    std::unique_ptr<CQ7CmdFixupKey> m_key;
    std::int32_t m_clone = 0;
};

class CScaledDynSetupObjectFixup : public CQ7CmdFixup {
public:
    CScaledDynSetupObjectFixup(std::int32_t objectKind, std::int32_t objectId, float x, float y, float uniform);
    HRESULT MatchesKey(const CQ7CmdFixupKey* key) const override;
    std::int32_t ObjectKind() const { return m_objectKind; }
    std::int32_t ObjectId() const { return m_objectId; }
    float XFactor() const { return m_x; }
    float YFactor() const { return m_y; }
    float UniformFactor() const { return m_uniform; }

protected:
    std::unique_ptr<CQ7CmdFixup> MakeCopy() const override;

private:
    std::int32_t m_objectKind;
    std::int32_t m_objectId;
    float m_x;
    float m_y;
    float m_uniform;
};

// Image-name keys are compared ignoring letter case.
HRESULT MatchImageFixupKey(const CQ7CmdFixupKey* own, const CQ7CmdFixupKey* key);

class CScaledDynSetupImageFixup : public CQ7CmdFixup {
public:
    CScaledDynSetupImageFixup(std::string scaledName, std::string scaledPath, std::int32_t width, std::int32_t height,
                              std::int32_t pageId, std::int32_t buttonId, std::int32_t stateNumber,
                              std::int32_t propertyId);
    HRESULT MatchesKey(const CQ7CmdFixupKey* key) const override;
    // Deletes the scaled image file when it exists.
    void Discard() override;
    const std::string& ScaledName() const { return m_scaledName; }
    const std::string& ScaledPath() const { return m_scaledPath; }
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    std::int32_t PageId() const { return m_pageId; }
    std::int32_t ButtonId() const { return m_buttonId; }
    std::int32_t StateNumber() const { return m_stateNumber; }
    std::int32_t PropertyId() const { return m_propertyId; }
    // The state the copy is for moves when the holder gives the pasted
    // page or button another id than it was read under.
    void SetTarget(std::int32_t pageId, std::int32_t buttonId)
    {
        m_pageId = pageId;
        m_buttonId = buttonId;
    }

protected:
    std::unique_ptr<CQ7CmdFixup> MakeCopy() const override;

private:
    std::string m_scaledName;
    std::string m_scaledPath;
    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_pageId;
    std::int32_t m_buttonId;
    std::int32_t m_stateNumber;
    std::int32_t m_propertyId;
};

class COrigDynSetupImageFixup : public CQ7CmdFixup {
public:
    COrigDynSetupImageFixup(CQ7Panel* panel, std::string imageName, std::string filePath);
    HRESULT MatchesKey(const CQ7CmdFixupKey* key) const override;
    CQ7Panel* Panel() const { return m_panel; }
    const std::string& ImageName() const { return m_imageName; }
    const std::string& FilePath() const { return m_filePath; }
    std::int32_t RefCount() const { return m_refCount; }
    void AdjustRefCount(bool increase) { m_refCount += increase ? 1 : -1; }

protected:
    std::unique_ptr<CQ7CmdFixup> MakeCopy() const override;

private:
    CQ7Panel* m_panel;  // not owned
    std::string m_imageName;
    std::string m_filePath;
    std::int32_t m_refCount = 0;
};

class CScaledDynSetupBorderStyleFixup : public CQ7CmdFixup {
public:
    CScaledDynSetupBorderStyleFixup(float scale, std::string originalStyle, std::string scaledStyle);
    HRESULT MatchesKey(const CQ7CmdFixupKey* key) const override;
    float Scale() const { return m_scale; }
    const std::string& OriginalStyle() const { return m_originalStyle; }
    const std::string& ScaledStyle() const { return m_scaledStyle; }

protected:
    std::unique_ptr<CQ7CmdFixup> MakeCopy() const override;

private:
    float m_scale;
    std::string m_originalStyle;
    std::string m_scaledStyle;
};
