/*
 * Generates the name lookup from ViewHints.def, so a code listed twice there fails to compile.
 */
#include "ui/viewctl/ViewHints.h"

const char* ViewHintName(std::int32_t code)
{
    switch (code) {
#define VC_HINT(value, name) \
    case value:              \
        return #name;
#include "ui/viewctl/ViewHints.def"
#undef VC_HINT
    default:
        return nullptr;
    }
}
