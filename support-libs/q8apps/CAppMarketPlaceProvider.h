// The application catalogue of the process: loads "Q8Apps.xma" from the
// catalogue folder and answers every question about applications, their
// parameters and the window frames. Every query catches what a damaged
// catalogue throws and gives its default; with nothing loaded every query
// gives its not-found answer. The update of the catalogue from the
// application-update server is a class of its own (CAppCatalogueUpdate).
#pragma once

#include "model/hosts/IAppCatalogueLimits.h"
#include "model/hosts/IAppCatalogueProvider.h"
#include "support-libs/q8apps/Q8Apps.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

class CAppMarketPlaceProvider : public IAppCatalogueProvider, public IAppCatalogueLimits {
public:
    CAppMarketPlaceProvider() = default;
    // Removes its registration as the model's catalogue limits.
    ~CAppMarketPlaceProvider() override;
    CAppMarketPlaceProvider(const CAppMarketPlaceProvider&) = delete;
    CAppMarketPlaceProvider& operator=(const CAppMarketPlaceProvider&) = delete;

    // A catalogue that could not be loaded (missing, unreadable or damaged).
    static constexpr HRESULT kCatalogueLoadFailed = MakeHResult(0xF0001000u);
    static constexpr const char* kCatalogueFolderName = "Q8Apps/";
    static constexpr const char* kCatalogueFileName = "Q8Apps.xma";
    static constexpr const char* kVersionFileName = "version.xma";
    static constexpr const char* kCustomParameterInfo = "Custom parameter";
    static constexpr std::int32_t kDefaultMinWidth = 512;
    static constexpr std::int32_t kDefaultMinHeight = 300;

    // Fields of GetParameterFields.
    enum ParameterField : int { kFieldName = 1, kFieldType = 2, kFieldValue = 4, kFieldInfo = 8,
                                kFieldValueRequired = 16, kFieldFullName = 32 };
    enum ImageKind : int { kThumbImage = 0, kWindowImage = 1 };

    // The folder (a BSTR, ending in a separator) holds "Q8Apps/"; E_INVALIDARG
    // for another value, kCatalogueLoadFailed when the catalogue cannot be read
    // (the provider then holds none), 0 on success. A loaded provider
    // registers itself as the model's catalogue limits.
    HRESULT LoadCatalogue(const VARIANT& folder) override;

    const Q8Apps::StockRoom* GetCatalogue() const { return m_catalogue.get(); }
    // A number of its own for every load in the process (0 before the
    // first): what was derived from an earlier catalogue is stale when it
    // differs.
    std::uint64_t Generation() const { return m_generation; }
    std::string GetCatalogueFolder() const { return m_folder; }

    std::string GetAppIDFromPackage(const std::string& packageName) const;
    std::string GetAppImagePath(int kind, const std::string& appID) const;
    std::string GetImagePath(Q8Apps::App app, int kind) const;
    // The image of GetImagePath when it is a regular file that, with every
    // link resolved, still lies inside the catalogue folder's real path: the
    // form an image is imported into a project from. "" otherwise.
    std::string GetExistingImagePath(const Q8Apps::App& app, int kind) const;
    std::int32_t GetAppMinWidth(const std::string& appID) const override;
    std::int32_t GetAppMinHeight(const std::string& appID) const override;
    bool DeclaresAppParameter(const std::string& appID, const std::string& name, std::int16_t type) const override
    {
        return IsParameterOfType(appID, name, type);
    }
    HRESULT GetParameterCount(const std::string& appID, int* count) const;
    HRESULT GetParameterFields(const std::string& appID, int index, int mask, std::map<int, VARIANT>* fields) const;
    HRESULT GetParameterIndex(const std::string& appID, const std::string& name, int* index) const;
    std::string GetParameterInfo(const std::string& appID, const std::string& name) const;
    HRESULT GetParameterStringValues(const std::string& appID, const std::string& name, std::list<std::string>* keys,
                                     std::map<std::string, std::string>* keyToValue,
                                     std::map<std::string, std::string>* valueToKey) const;
    bool IsParameterValueRequired(const std::string& appID, const std::string& name) const;
    bool IsParameterOfType(const std::string& appID, const std::string& name, int dataType) const;
    const Q8Apps::WindowFrame* GetWindowFrame(const Q8Apps::eType& type) const;

    // The version file: at most its first kVersionFileLimit bytes are read;
    // "version" and "schema" are taken from the text after the first
    // occurrence of each tag name, between the next ">" and the following
    // "<", as their leading decimal integer (0 without digits). 0 when the
    // file was read (a missing element leaves its out unchanged), else 1.
    static constexpr std::size_t kVersionFileLimit = 260;
    static HRESULT ReadVersionFile(const VARIANT& path, int* version, int* schema);
    static void ReadVersionText(const std::string& text, int* version, int* schema);
    // 0 with the value, 1 when the tag, the ">" or the "<" is missing,
    // E_INVALIDARG for an empty text or tag.
    static HRESULT ExtractTagValue(const std::string& text, const std::string& tag, std::string* value);

    // Fetches and installs a newer catalogue (CAppCatalogueUpdate): 0 when
    // one was installed, 512 when there is none, else a failure code.
    static HRESULT UpdateCatalogue(const std::string& server, const std::string& supportFolder);

    // A file name from the catalogue joined to the catalogue folder, when it
    // stays inside it (relative, no empty, "." or ".." step, either separator);
    // "" otherwise.
    static std::string ContainedPath(const std::string& folder, const std::string& name);
    // The process's provider as the document manager holds it, or null.
    static CAppMarketPlaceProvider* From(IAppCatalogueProvider* provider)
    {
        return dynamic_cast<CAppMarketPlaceProvider*>(provider);
    }

private:
    const Q8Apps::App* FindApp(const std::string& appID) const;
    const Q8Apps::App* FindLastApp(const std::string& appID) const;
    const Q8Apps::Parameter* FindParameter(const std::string& appID, const std::string& name) const;

    std::unique_ptr<Q8Apps::StockRoom> m_catalogue;
    std::string m_folder;
    std::string m_file;
    std::uint64_t m_generation = 0;
};
