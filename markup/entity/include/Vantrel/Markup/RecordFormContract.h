#pragma once

// The part of the record form contract that the view contract's audit shares with it: which member
// names are notes for authors rather than keys that something reads.

#include <optional>
#include <string_view>

namespace Vantrel::Markup {

class RecordFormContract {
public:
    // "note", "hint", a name that begins with "ruling" or ends with "Ruling", or "v" and a digit
    // ("v2Note"). A missing key is an argument error naming "key".
    static bool IsDocumentationKey(std::optional<std::string_view> key);
};

} // namespace Vantrel::Markup
