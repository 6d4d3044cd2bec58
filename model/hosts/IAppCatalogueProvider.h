// The application catalogue as the document manager loads it: the provider
// belongs to the application editors, above the model, so the application
// registers a factory that makes one. The document manager keeps the one
// provider of the process and asks it to load the catalogue from the
// support-files folder.
#pragma once

#include "platform/Variant.h"

#include <functional>
#include <memory>

class IAppCatalogueProvider {
public:
    virtual ~IAppCatalogueProvider() = default;
    // Reads the catalogue from the folder (a BSTR); 0 on success.
    virtual HRESULT LoadCatalogue(const VARIANT& folder) = 0;
};

using AppCatalogueProviderFactory = std::function<std::unique_ptr<IAppCatalogueProvider>()>;
