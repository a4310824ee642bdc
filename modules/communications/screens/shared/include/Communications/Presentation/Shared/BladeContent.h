#pragma once

// The blade content the communications pages share: their facts as one section of pairs, followed by
// a free text (a transport's response, a channel's reason) as a section of its own when there is one.

#include "Markup/Entity/BladeSection.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Communications::Presentation::Shared {

class BladeContent final {
public:
    BladeContent() = delete;
    static std::vector<Markup::BladeSection>
    Sections(const std::string& title, const std::vector<std::pair<std::string, std::string>>& facts,
             const std::optional<std::string>& bodyTitle, const std::optional<std::string>& body);
};

} // namespace Vantrel::Communications::Presentation::Shared
