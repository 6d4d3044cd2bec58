// The length check of a new page or popup page name: at most 128
// characters, or the panel type's file-name limit when it has one. Shows
// the refusal's message; 0 when the name fits, else non-zero.
#pragma once

#include "ui/dialogs/CProjectDialogServices.h"

#include <string>

HRESULT CheckPageNameLength(const CProjectDialogServices& services, const std::string& panelType,
                            const std::string& name);
