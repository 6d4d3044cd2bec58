// The system graphics definitions of the model's document manager as the
// renderer's definition caches read them: a copy of every border, cursor and
// slider definition, each answering its name, text insets and piece files in
// the renderer's order.
#pragma once

#include "support-libs/fggraphics/CFGDefinitionSource.h"

class CQ7DocManager;

class CFGModelDefinitionSource : public CFGDefinitionSource {
public:
    explicit CFGModelDefinitionSource(const CQ7DocManager& docManager);
    CFGModelDefinitionSource(const CFGModelDefinitionSource&) = delete;
    CFGModelDefinitionSource& operator=(const CFGModelDefinitionSource&) = delete;

    HRESULT GetBorderDefs(DefinitionList& out) override;
    HRESULT GetCursorDefs(DefinitionList& out) override;
    HRESULT GetSliderDefs(DefinitionList& out) override;

private:
    const CQ7DocManager& m_docManager;
};
