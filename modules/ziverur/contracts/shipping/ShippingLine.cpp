#include "Ziverur/Application/ShippingLine.h"
#include "Ziverur/Application/ShippingLineEditing.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace Vantrel::Ziverur::Application {

namespace {

// The size groups a tier may name; "All" is checked as a group of its own, not as the union.
constexpr std::array<std::string_view, 6> SizeGroups = {"20GP", "40GP", "40HC", "45HC", "40RH", "All"};

bool IsMalformed(const PerDiemTier& tier) {
    return PerDiemSchedule::MalformedPart(tier).has_value();
}

// Tiers of one group, once sorted by first day, must follow each other without overlap and end with
// exactly one open tier. Gaps are allowed: no per diem runs on a day no tier covers.
bool GroupChains(std::vector<const PerDiemTier*>& group) {
    std::ranges::stable_sort(group, {}, [](const PerDiemTier* tier) { return tier->FromDay; });
    for (size_t i = 0; i + 1 < group.size(); ++i) {
        const auto& toDay = group[i]->ToDay;
        if (!toDay || *toDay >= group[i + 1]->FromDay) return false;
    }
    return !group.back()->ToDay;
}

} // namespace

const std::string& PerDiemSchedule::OverlapSentence() {
    static const std::string sentence =
        "Tiers of one size do not overlap; the last tier is open-ended. Per diem is days past free time "
        "\u00D7 the tier\u2019s daily rate, raised on PDM-210-DAY.";
    return sentence;
}

std::optional<PerDiemSchedule::TierPart> PerDiemSchedule::MalformedPart(const PerDiemTier& tier) {
    if (std::ranges::find(SizeGroups, std::string_view(tier.SizeGroup)) == SizeGroups.end())
        return TierPart::SizeGroup;
    if (tier.FromDay < 1) return TierPart::FromDay;
    if (tier.ToDay && *tier.ToDay < tier.FromDay) return TierPart::ToDay;
    if (tier.DailyRate < vt::Decimal(0)) return TierPart::DailyRate;
    return std::nullopt;
}

std::optional<std::string> PerDiemSchedule::Refusal(const std::optional<PerDiemSchedule>& schedule) {
    if (!schedule) return std::nullopt;
    if (schedule->FreeDays < 0) return "Free days are a whole number of days, zero or more.";
    const auto& tiers = schedule->Tiers; // a null list iterates as empty
    if (std::ranges::any_of(tiers, IsMalformed))
        return "Each tier needs a size, a first day of 1 or more, a last day on or after it, and a daily "
               "rate "
               "of zero or more.";
    // Groups in the order of their first tier; at most six, since every tier names a known group by now.
    std::vector<std::pair<std::string_view, std::vector<const PerDiemTier*>>> groups;
    for (const auto& tier : tiers) {
        auto found = std::ranges::find(groups, std::string_view(tier.SizeGroup),
                                       [](const auto& group) { return group.first; });
        if (found == groups.end()) {
            groups.emplace_back(tier.SizeGroup, std::vector<const PerDiemTier*>{});
            found = groups.end() - 1;
        }
        found->second.push_back(&tier);
    }
    for (auto& [name, group] : groups)
        if (!GroupChains(group)) return OverlapSentence();
    return std::nullopt;
}

std::string LineTerminal::Id() const {
    return LineOrganizationId + ":" + TerminalId;
}

bool ShippingLineSaved::Stored() const {
    return Line.has_value();
}

} // namespace Vantrel::Ziverur::Application
