// The fonts a button's text is drawn with, as the model knows them: the
// document manager's catalogue of installed fonts (the program's own fonts
// and the project fonts loaded for this program, looked up by file name or by
// full name) and each open panel's font list, which maps a state's font name
// to the installed file. A full name that Linux systems do not carry is
// answered by its metric-compatible substitute.
#pragma once

#include "support-libs/fggraphics/IFGFontCatalogue.h"

class CQ7DocManager;

class CFGModelFontCatalogue : public IFGFontCatalogue {
public:
    explicit CFGModelFontCatalogue(const CQ7DocManager& docManager);
    CFGModelFontCatalogue(const CFGModelFontCatalogue&) = delete;
    CFGModelFontCatalogue& operator=(const CFGModelFontCatalogue&) = delete;

    const CSystemFontInfo* FindFontByFileName(const std::string& fileName) override;
    const CSystemFontInfo* FindFontByFullName(const std::string& fullName) override;
    HRESULT FindPanelFontFile(std::int32_t panelId, const std::string& name, std::string* fileName) override;

private:
    const CQ7DocManager& m_docManager;
};
