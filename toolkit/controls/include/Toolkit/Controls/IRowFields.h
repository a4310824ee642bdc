#pragma once

// Row types that expose named fields as text, for controls that show data rows (the lookup box).

#include <optional>
#include <string>

namespace Vantrel {

class IRowFields {
public:
    virtual ~IRowFields() = default;
    // The field's text, or nothing when the row has no such field.
    virtual std::optional<std::string> GetField(const std::string& field) const = 0;
    // The row's own text form: the label of last resort when it has neither label nor id field.
    virtual std::string ToString() const { return {}; }
};

} // namespace Vantrel
