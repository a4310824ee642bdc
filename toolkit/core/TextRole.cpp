/*
 * Maps each text role to its size, weight and optional tone through one switch.
 */
#include "Toolkit/Core/TextRole.h"

#include "Toolkit/Core/ColorTokens.h"

namespace Vantrel {

TextStyle StyleOf(TextRole role) {
    switch (role) {
    case TextRole::PageTitle:
        return {15, true};
    case TextRole::Heading:
        return {13, true};
    case TextRole::CardTitle:
        return {12.5f, true};
    case TextRole::Large:
        // What the braces leave out, here weight and tone, takes the defaults of TextStyle.
        return {13};
    case TextRole::Strong:
        return {12, true};
    case TextRole::Overline:
        return {11, true};
    case TextRole::Lead:
        return {12.5f};
    case TextRole::Body:
        return {12};
    case TextRole::Detail:
        return {11.5f};
    case TextRole::Small:
        return {11};
    case TextRole::Fine:
        return {10.5f};
    case TextRole::Figure:
        return {24, true};
    case TextRole::Meta:
        return {11.5f, false, &ColorTokens::TextMuted};
    case TextRole::SectionLabel:
        return {11, false, &ColorTokens::TextMuted};
    case TextRole::Hint:
        return {12, false, &ColorTokens::TextDisabled};
    }
    // Reached only by a value that matches no case; without a default label a compiler can still
    // warn about a role left out above.
    return {};
}

} // namespace Vantrel
