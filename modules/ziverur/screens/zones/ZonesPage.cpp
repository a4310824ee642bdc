#include "Ziverur/Presentation/ZonesPage.h"

#include "Ziverur/Application/ZoneRules.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

using Application::ZoneKind;
using Application::ZoneRow;

namespace {

bool IsFallback(const ZoneRow& row) {
    return row.Zone.Kind == ZoneKind::Fallback;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && vt::text::EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

ZonesPage::ZonesPage(std::shared_ptr<Application::IZoneQueries> queries,
                     std::shared_ptr<Application::IZoneCommands> commands,
                     const Markup::CarriedContracts& contracts)
    : ZonesPage(std::move(queries), std::move(commands), contracts, std::make_shared<ZoneRecords>()) {}

ZonesPage::ZonesPage(std::shared_ptr<Application::IZoneQueries> queries,
                     std::shared_ptr<Application::IZoneCommands> commands,
                     const Markup::CarriedContracts& contracts, std::shared_ptr<ZoneRecords> records)
    : RecordListPage(
          WithSentences({.NoticeBar = false, .BulkDeletes = true, .Creates = true, .BulkReloadsOnce = true}),
          std::move(queries), std::move(commands), contracts, records),
      m_records(std::move(records)) {
    m_records->Page = this;
}

std::string ZonesPage::KindLabel(ZoneKind kind) {
    switch (kind) {
    case ZoneKind::Override:
        return "override";
    case ZoneKind::Fallback:
        return "fallback";
    default:
        return "zone";
    }
}

vt::Task<ZonesPage::Rows> ZonesPage::ListRowsAsync(vt::CancellationToken token) {
    return List(std::static_pointer_cast<ZonesPage>(shared_from_this()), std::move(token));
}

vt::Task<ZonesPage::Rows> ZonesPage::List(std::shared_ptr<ZonesPage> self, vt::CancellationToken token) {
    auto listing = co_await self->QueriesPort()->ListAsync(token);
    // The totals are read by the view on the frame thread, so the listing is kept there.
    co_await FrameSwitchAwaitable(self->Frame());
    self->m_listing = std::move(listing);
    co_return ItemsOf<ZoneRow>(self->m_listing.Rows);
}

std::string ZonesPage::ReferenceOf(const Row& row) const {
    // A zone is known to the user by its name; the id is the install's.
    const auto& zone = ZoneRecords::Of(row).Zone;
    return zone.Name.empty() ? zone.Id : zone.Name;
}

bool ZonesPage::MayDelete(const Row& row) const {
    const auto& zone = ZoneRecords::Of(row);
    return !Application::ZoneRules::DeleteRefusal(zone.Zone, zone.Lanes).has_value();
}

void ZonesPage::OnAction(const std::string& action, const Row& selected) {
    if (action == "edit" && selected->TryAs<ZoneRow>()) OpenEditor(selected);
}

// ---- the records adapter -------------------------------------------------------------------------

const std::vector<std::string>& ZonesPage::ZoneRecords::Keys() {
    static const std::vector<std::string> keys = {"id",    "name",  "kind",  "basis",   "codes", "n",
                                                  "lanes", "spans", "since", "created", "linked"};
    return keys;
}

std::string ZonesPage::ZoneRecords::CellOf(const ZoneRow& row, const std::string& key) {
    const auto& zone = row.Zone;
    if (key == "id") return zone.Id;
    if (key == "name") return zone.Name;
    if (key == "kind") return KindLabel(zone.Kind);
    if (key == "basis") return zone.Basis.empty() ? std::string(Dash) : zone.Basis;
    if (key == "codes" || key == "n")
        return IsFallback(row) ? "\u2205" : Count(static_cast<int64_t>(row.Codes.size()));
    if (key == "lanes") return Count(row.Lanes);
    if (key == "spans") return IsFallback(row) ? "everything unzoned" : Dash;
    if (key == "since" || key == "created") return RecordDates::Of(zone.Created);
    if (key == "linked") return zone.LinkedPlaceId.value_or(Dash);
    throw vt::ArgumentOutOfRangeException("key", key, "Not a key in zones.view.json.");
}

bool ZonesPage::ZoneRecords::Matches(const Row& row, const std::string& search) {
    const auto& zone = Of(row);
    const std::string text = vt::text::Trim(search);
    if (text.empty()) return true;
    if (SearchMatches(text, {zone.Zone.Id, zone.Zone.Name})) return true;
    for (const auto& membership : zone.Codes)
        if (StartsWithIgnoringCase(membership.PostalCode, text)) return true;
    return false;
}

std::string ZonesPage::ZoneRecords::Derived(const std::string& name, const Rows&) {
    if (!Page) return Dash;
    if (name == "heldCodes") return Count(Page->Listing().HeldCodes);
    if (name == "overlapping") return Count(static_cast<int64_t>(Page->Listing().OverlappingCodes.size()));
    return Dash;
}

std::optional<std::string> ZonesPage::ZoneRecords::Pair(const Row& row, const Markup::MainViewPair& pair) {
    const auto& zone = Of(row);
    if (pair.Key) return CellOf(zone, *pair.Key);
    if (pair.Label == "Kind") return KindLabel(zone.Zone.Kind);
    if (pair.Label == "Spans" || pair.Label == "Counties") return std::string(Dash);
    return pair.Literal.value_or("");
}

std::string ZonesPage::ZoneRecords::Summary(const Row& row) {
    const auto& zone = Of(row);
    if (IsFallback(zone)) return FallbackSummary;
    std::string text = Count(static_cast<int64_t>(zone.Codes.size())) + " postal codes. " +
                       Count(zone.Lanes) + " lanes name it.";
    if (!zone.Zone.Basis.empty()) text += " " + zone.Zone.Basis + ".";
    return text;
}

std::string ZonesPage::ZoneRecords::Status(const Row& row) {
    return KindLabel(Of(row).Zone.Kind);
}

std::vector<std::vector<std::string>>
ZonesPage::ZoneRecords::SectionRows(const Row& row, const Markup::MainViewSection& section) {
    std::vector<std::vector<std::string>> rows;
    if (!section.Label.starts_with("Postal codes")) return rows;
    for (const auto& membership : Of(row).Codes)
        rows.push_back({membership.PostalCode, Dash, RecordDates::Of(membership.ValidFrom)});
    return rows;
}

std::optional<std::string> ZonesPage::ZoneRecords::Refusal(const Row& row,
                                                           const Markup::MainViewAction& action) {
    const auto& zone = Of(row);
    if (action.Name == "delete") return Application::ZoneRules::DeleteRefusal(zone.Zone, zone.Lanes);
    if (action.Name == "action-1") return std::string(NewRateRefusal);
    return std::nullopt;
}

} // namespace Vantrel::Ziverur::Presentation
