/*
 * Turns label and value facts, plus an optional free text, into the section list a blade shows.
 */
#include "Communications/Presentation/Shared/BladeContent.h"

namespace Vantrel::Communications::Presentation::Shared {

// The pairs section is always present, even with no facts, and keeps their order. The note follows
// only when body holds non-empty text, so the result has one or two sections; a note without a
// title gets an empty label.
std::vector<Markup::BladeSection>
BladeContent::Sections(const std::string& title,
                       const std::vector<std::pair<std::string, std::string>>& facts,
                       const std::optional<std::string>& bodyTitle, const std::optional<std::string>& body) {
    std::vector<Markup::BladePair> pairs;
    for (const auto& [label, value] : facts)
        pairs.push_back({.Label = label, .Value = value});
    std::vector<Markup::BladeSection> sections;
    sections.push_back({.Label = title,
                        .Kind = Markup::BladeSectionKind::Pairs,
                        .Pairs = vt::ReadOnlyList<Markup::BladePair>(std::move(pairs))});
    if (body && !body->empty())
        sections.push_back(
            {.Label = bodyTitle.value_or(""), .Kind = Markup::BladeSectionKind::Note, .Note = body});
    return sections;
}

} // namespace Vantrel::Communications::Presentation::Shared
