// The base of the model objects that change through commands: their shared
// geometry with its bounds, id and name, the command currently executed on
// the object, and the recording of undo records for every change.
#pragma once

#include "platform/Variant.h"

#include <cstdint>
#include <string>

class CQ8Command;
class CQXMemento;
class ITextTransport;

// The kind of a model object, where the shared setters and lookups behave
// differently by kind (the run-time class of the object).
enum class Q7ObjectClass : std::int32_t {
    Other,
    Panel,
    Page,
    PopupPage,
    SubPageSet,
    Button,
    State,
};

class CQ7DMBase {
public:
    CQ7DMBase();
    CQ7DMBase(const CQ7DMBase& other) = default;
    CQ7DMBase& operator=(const CQ7DMBase& other) = default;
    // Frees the name only: neither the memento slot nor the command is owned.
    virtual ~CQ7DMBase();

    Q7ObjectClass GetObjectClass() const { return m_class; }

    // Geometry as 16-bit numbers.
    std::int16_t Left() const { return static_cast<std::int16_t>(m_left); }
    std::int16_t Top() const { return static_cast<std::int16_t>(m_top); }
    std::int16_t Width() const { return static_cast<std::int16_t>(m_width); }
    std::int16_t Height() const { return static_cast<std::int16_t>(m_height); }
    std::int32_t BoundWidth() const { return m_boundWidth; }
    std::int32_t BoundHeight() const { return m_boundHeight; }

    // Getter modes: 1 the default (0), 2 the value only when it is not 0,
    // any other the current value; always VT_I2. 1 for a null out.
    HRESULT GetLeft(VARIANT* out, std::int32_t mode) const;
    HRESULT GetTop(VARIANT* out, std::int32_t mode) const;
    HRESULT GetWidth(VARIANT* out, std::int32_t mode) const;
    HRESULT GetHeight(VARIANT* out, std::int32_t mode) const;
    HRESULT GetObjectName(std::string* out) const;
    HRESULT GetID(std::int32_t* out) const;
    const std::string& Name() const { return m_name; }
    std::int32_t ID() const { return m_id; }
    void SetID(std::int32_t id) { m_id = id; }

    // The command being executed on the object (not owned); returns it.
    CQ8Command* SetCommand(CQ8Command* command)
    {
        m_command = command;
        return m_command;
    }
    CQ8Command* GetCommand() const { return m_command; }

    // Validated setters: VT_I2 only; 0 when accepted (also when unchanged),
    // 1 when refused. A change records the old value first.
    HRESULT SetLeft(const VARIANT& value);
    HRESULT SetTop(const VARIANT& value);
    HRESULT SetWidth(const VARIANT& value);
    HRESULT SetHeight(const VARIANT& value);
    // Kept when above 2048; always 0; never recorded.
    HRESULT SetBoundHeight(std::int32_t value);
    HRESULT SetBoundWidth(std::int32_t value);
    // BSTR only (else 1); 1 to 259 characters (else 1); none of |.:*?<>/\"
    // (else 0xF0000813). With ignoreCase -1 a name that differs only in
    // letter case changes nothing.
    HRESULT SetName(const VARIANT& value, VARIANT_BOOL ignoreCase);

    // Records the undo record of the current command for a change that is
    // about to happen: the old value of a property for a set-value, empty
    // (or the pasted text) for a structural change. Records nothing without
    // a current command or when the command is not undoable.
    HRESULT RecordUndo(const VARIANT* oldValue);

    // Appends the property's display name to text; the lookup's code.
    static HRESULT AppendPropertyName(std::int32_t propertyId, std::string* text);
    // Copies the current command's target ids into target, completing ids
    // of 0 or less from the resolved objects. Always 1.
    HRESULT CopyCommandTargets(CQ8Command* target) const;
    // Folds the second command's undo record into the first's; 1 unless both
    // carry one.
    static HRESULT MergeMementos(CQ8Command* first, CQ8Command* second);

    // The key of the object's scaled-object fix-up (kind 1 page, 2 popup
    // page, 3 button); 1 when the object has none. A button answers its own
    // id; states answer their holder's, which only the state knows.
    virtual HRESULT GetFixupObjectKey(std::int32_t* kind, std::int32_t* id) const;

    void SetTransport(ITextTransport* transport) { m_transport = transport; }
    ITextTransport* GetTransport() const { return m_transport; }
    CQXMemento* GetMementoSlot() const { return m_memento; }

    // The smallest width or height the object may take.
    std::int32_t MinimumExtent(bool horizontal) const;

protected:
    explicit CQ7DMBase(Q7ObjectClass objectClass);

    // What an application window tells about itself for its minimum size:
    // the popup type, the application id (property 0x224) and the size of
    // its panel. 1 when the object cannot tell (the default).
    struct AppWindowFacts {
        std::int32_t popupType = 0;
        std::string appId;
        std::int32_t panelWidth = 0;
        std::int32_t panelHeight = 0;
    };
    virtual HRESULT GetAppWindowFacts(AppWindowFacts* out) const;

    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_width = 4;
    std::int32_t m_height = 4;
    std::int32_t m_boundHeight = 2048;
    std::int32_t m_boundWidth = 2048;
    std::int32_t m_id = 0;
    std::string m_name = "Default Name";
    CQXMemento* m_memento = nullptr;        // scratch slot while a record is built
    CQ8Command* m_command = nullptr;        // not owned
    ITextTransport* m_transport = nullptr;  // not owned

private:
    HRESULT SetExtent(const VARIANT& value, bool horizontal);
    HRESULT SetPosition(const VARIANT& value, bool horizontal);
    HRESULT RecordValue(std::int32_t old);

    Q7ObjectClass m_class = Q7ObjectClass::Other;
};
