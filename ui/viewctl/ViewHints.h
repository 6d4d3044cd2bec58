// The hint codes the view controller tells its observers with. The same
// codes serve as request codes of CViewController::ProcessRequest.
#pragma once

#include <cstdint>

enum ViewControllerHint : std::int32_t {
#define VC_HINT(code, name) name = code,
#include "ui/viewctl/ViewHints.def"
#undef VC_HINT
};

// The name of a named hint code; null for a code without one.
const char* ViewHintName(std::int32_t code);
// Calls f(code, name) for every named code, in code order.
template <typename F>
void ForEachViewHint(F&& f)
{
#define VC_HINT(code, name) f(static_cast<std::int32_t>(code), #name);
#include "ui/viewctl/ViewHints.def"
#undef VC_HINT
}
