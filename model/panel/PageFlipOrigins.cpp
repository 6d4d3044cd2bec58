#include "model/panel/PageFlipOrigins.h"

#include <array>

namespace {

constexpr std::int32_t kOriginFixed = 2;

struct OriginRule {
    std::int32_t defaultOrigin;
    std::int32_t flags;
};

constexpr std::array<OriginRule, 10> kOriginRules = {{
    {PageFlipOriginNone, 0},               // none
    {PageFlipOriginRight, 0},              // slide
    {PageFlipOriginRight, 0},              // slide bounce
    {PageFlipOriginCenter, kOriginFixed},  // fade
    {PageFlipOriginRight, 0},              // door fade
    {PageFlipOriginRight, 0},              // center door fade
    {PageFlipOriginCenter, kOriginFixed},  // zoom in
    {PageFlipOriginCenter, kOriginFixed},  // zoom out
    {PageFlipOriginCenter, kOriginFixed},  // spin in
    {PageFlipOriginCenter, kOriginFixed},  // spin out
}};

// Values from outside the table (a damaged project or a newer editor) get
// the rule of the centred animations rather than a read past the table.
constexpr OriginRule kUnknownAnimation = {PageFlipOriginCenter, kOriginFixed};

const OriginRule& RuleOf(std::int32_t animation)
{
    if (animation < 0 || animation >= static_cast<std::int32_t>(kOriginRules.size())) return kUnknownAnimation;
    return kOriginRules[static_cast<std::size_t>(animation)];
}

}  // namespace

std::int32_t GetDefaultPageFlipOrigin(std::int32_t animation) { return RuleOf(animation).defaultOrigin; }

std::int32_t IsPageFlipOriginFixed(std::int32_t animation) { return RuleOf(animation).flags & kOriginFixed; }

bool IsPageFlipOriginValid(std::int32_t animation, std::int32_t origin)
{
    switch (animation) {
    case PageFlipAnimSlide:
    case PageFlipAnimSlideBounce:
    case PageFlipAnimDoorFade:
    case PageFlipAnimCenterDoorFade:
        return origin >= PageFlipOriginTop && origin <= PageFlipOriginRight;
    default:
        return origin == PageFlipOriginCenter;
    }
}
