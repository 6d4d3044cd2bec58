// The application-wide cache of render-side cursor definitions by name,
// filled once at start-up from the document manager's cursor definitions.
#pragma once

#include "platform/ResultCodes.h"
#include "support-libs/fggraphics/CFGCursorDef.h"
#include "support-libs/fggraphics/CFGDefinitionCache.h"
#include "support-libs/fggraphics/CFGDefinitionSource.h"

#include <string>

class CFGCursorCache : public CFGDefinitionCache<CFGCursorDef> {
public:
    // E_INVALIDARG without a document manager; a failing list query is
    // returned at once; otherwise the last name query's result.
    HRESULT LoadDefinitions(CFGDefinitionSource* docManager);

    // 0 and the definition, or E_INVALIDARG and null for a name not held
    // (names compare with case).
    HRESULT GetCursor(const std::string& name, CFGCursorDef** out) const { return Find(name, out); }
};
