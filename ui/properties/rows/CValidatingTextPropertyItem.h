// A text row that asks a validation function before it takes a new value:
// with an empty context the one-argument function, otherwise the
// two-argument one with the context. A refusal (0) keeps the old value and
// tells the grid nothing.
#pragma once

#include "ui/properties/rows/CTextPropertyItem.h"

#include <functional>

namespace Ravlin5 {

class CValidatingTextPropertyItem : public CTextPropertyItem {
public:
    using Validator = std::function<int(const VARIANT& value)>;
    using ContextValidator = std::function<int(const VARIANT& value, const VARIANT& context)>;

    CValidatingTextPropertyItem(const std::string& name, const VARIANT& value, int mode, VARTYPE type,
                                std::uint32_t propertyId);
    ~CValidatingTextPropertyItem() override;

    void SetValidator(Validator validator) { m_validate = std::move(validator); }
    void SetContextValidator(ContextValidator validator) { m_validateWithContext = std::move(validator); }
    void SetContext(const VARIANT& context) { m_context = context; }
    const VARIANT& GetContext() const { return m_context; }

    bool SetValue(VARIANT& value, bool notify = true, bool redraw = true) override;

private:
    VARIANT m_context;
    Validator m_validate;
    ContextValidator m_validateWithContext;
};

}  // namespace Ravlin5
