/*
 * Builds the texts and note-only values behind the service area and city lists, and derives two
 * facts about a city row. The footer and the preview share one helper for singular and plural. All
 * counts come from the lists or numbers already in the record.
 */
#include "Ziverur/Application/ServiceAreaListing.h"

#include "Ziverur/Application/CityListing.h"
#include "Ziverur/Application/ServiceAreaRules.h"

#include <fmt/format.h>

#include <algorithm>

namespace Vantrel::Ziverur::Application {

namespace {

// The singular only for exactly one.
std::string Counted(int32_t count, std::string_view one, std::string_view many) {
    return fmt::format("{} {}", count, count == 1 ? one : many);
}

} // namespace

std::string ServiceAreaListing::Footer() const {
    return Counted(Cities.Count(), "city", "cities") + " in your service area \u00B7 " +
           Counted(Rules.Count(), "rule", "rules");
}

ServiceAreaListing ServiceAreaListing::Empty(std::optional<std::string> note) {
    // The three lists start empty but ExcludedReasons starts null, so readers of that map must
    // allow for null.
    return ServiceAreaListing{.Rules = vt::ReadOnlyList<ServiceAreaRule>::Empty(),
                              .Cities = vt::ReadOnlyList<ServiceAreaMember>::Empty(),
                              .Excluded = vt::ReadOnlyList<ServiceAreaCity>::Empty(),
                              .Note = std::move(note),
                              .ExcludedReasons = nullptr};
}

std::string ServiceAreaPreview::Text() const {
    // Only presence is tested, so even an empty refusal replaces the counts.
    if (Refusal) return *Refusal;
    std::string text = "Adds " + Counted(Adds, "city", "cities") + " \u00B7 " +
                       fmt::format("{}", AlreadyInside) + " already inside";
    // With 2, 5 and 0 the text ends after "5 already inside".
    if (StayExcluded > 0) text += fmt::format(" \u00B7 {} stay excluded", StayExcluded);
    return text;
}

int32_t CityView::HeldCodes() const {
    return static_cast<int32_t>(
        std::ranges::count_if(Codes, [](const CityCode& code) { return code.HeldBy.has_value(); }));
}

bool CityView::OnlyByItsOwnRule() const {
    // The null and size tests come first because they guard the index. A city with its own rule
    // and a county rule has two reasons, so the answer is false.
    return !Excluded && !Reasons.IsNull() && Reasons.size() == 1 &&
           Reasons[0] == ServiceAreaRules::AddedIndividually;
}

CityListing CityListing::Empty(std::optional<std::string> note) {
    return CityListing{.Rows = vt::ReadOnlyList<CityView>::Empty(),
                       .Inside = 0,
                       .Rules = 0,
                       .Edition = std::string(),
                       .Note = std::move(note)};
}

} // namespace Vantrel::Ziverur::Application
