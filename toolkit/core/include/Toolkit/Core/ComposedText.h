#pragma once

// Display texts built from a template of parts separated by middle dots ("{Name} · {Code}"): parts
// that come out empty vanish together with the separator before them, and a part that repeats the
// one kept just before it is dropped.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vantrel {

class ComposedText final {
public:
    ComposedText() = delete;

    using FillFunction = std::function<std::string(const std::string&)>;

    // The template's (separator, part) pairs in order; the first separator is empty. A dot inside
    // braces belongs to its field.
    static std::vector<std::pair<std::string, std::string>> Split(std::string_view templateText);
    // An empty fill is refused (ArgumentNullException naming "fill").
    static std::string Compose(std::string_view templateText, const FillFunction& fill);
};

} // namespace Vantrel
