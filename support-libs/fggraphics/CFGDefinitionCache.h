// The common core of the border, cursor and slider caches: one ordered map
// from definition name (compared with case) to the render-side definition,
// which the map owns; filled once from the document manager's definitions,
// the first definition of a name winning.
#pragma once

#include "platform/ResultCodes.h"
#include "platform/Trace.h"
#include "platform/Variant.h"
#include "support-libs/fggraphics/CFGDefinitionSource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

template <class TDefinition>
class CFGDefinitionCache {
public:
    CFGDefinitionCache() = default;
    CFGDefinitionCache(const CFGDefinitionCache&) = delete;
    CFGDefinitionCache& operator=(const CFGDefinitionCache&) = delete;

    // 0 and the definition, or E_INVALIDARG and null for a name not held.
    HRESULT Find(const std::string& name, TDefinition** out) const
    {
        if (out == nullptr)
            return E_INVALIDARG;
        const auto found = m_definitions.find(name);
        if (found == m_definitions.end()) {
            *out = nullptr;
            return E_INVALIDARG;
        }
        *out = found->second.get();
        return S_OK;
    }

    std::size_t GetCount() const noexcept { return m_definitions.size(); }

protected:
    // Files every model definition of the list under its name. A definition
    // whose name cannot be read is dropped with the trace given; a repeated
    // name is dropped silently. Answers the last name query's result.
    HRESULT Fill(const CFGDefinitionSource::DefinitionList& list, const char* traceFile, int traceLine,
                 const char* traceText)
    {
        HRESULT result = S_OK;
        for (const auto& model : list) {
            if (!model)
                continue;
            try {
                auto definition = std::make_unique<TDefinition>();
                definition->LoadFromModel(*model);
                VARIANT name;
                result = model->GetName(&name);
                if (FAILED(result) || name.vt() != VT_BSTR) {
                    TraceMessage("%s(%i) : ", traceFile, traceLine);
                    TraceMessage("%s", traceText);
                    continue;
                }
                m_definitions.emplace(name.bstrVal(), std::move(definition));
            } catch (...) {
                // One bad definition does not stop the others.
            }
        }
        return result;
    }

private:
    std::map<std::string, std::unique_ptr<TDefinition>> m_definitions;
};
