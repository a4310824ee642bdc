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

// ---- the records adapter -------------------------------------------------------------------------

class ZoneAnswers final
    : public Markup::PageRecords<ZoneAnswers, Application::ZoneRow, ZonesPage::ZoneRecords> {
public:
    // The records the page's header names, whose page the totals read.
    explicit ZoneAnswers(const ZonesPage::ZoneRecords& records) : m_records(records) {}
    static std::string IdentityOf(const Application::ZoneRow& row) { return row.Zone.Id; }
    static constexpr std::string_view Keys[] = {"id",    "name",  "kind",  "basis",   "codes", "n",
                                                "lanes", "spans", "since", "created", "linked"};

    static std::string CellOf(const ZoneRow& row, const std::string& key) {
        const auto& zone = row.Zone;
        if (key == "id") return zone.Id;
        if (key == "name") return zone.Name;
        if (key == "kind") return ZonesPage::KindLabel(zone.Kind);
        if (key == "basis") return zone.Basis.empty() ? std::string(Dash) : zone.Basis;
        if (key == "codes" || key == "n")
            return IsFallback(row) ? "\u2205" : Count(static_cast<int64_t>(row.Codes.size()));
        if (key == "lanes") return Count(row.Lanes);
        if (key == "spans") return IsFallback(row) ? "everything unzoned" : Dash;
        if (key == "since" || key == "created") return RecordDates::Of(zone.Created);
        if (key == "linked") return zone.LinkedPlaceId.value_or(Dash);
        throw vt::ArgumentOutOfRangeException("key", key, "Not a key in zones.view.json.");
    }

    bool Matches(const Row& row, const std::string& search) override {
        const auto& zone = Of(row);
        const std::string text = vt::text::Trim(search);
        if (text.empty()) return true;
        if (SearchMatches(text, {zone.Zone.Id, zone.Zone.Name})) return true;
        for (const auto& membership : zone.Codes)
            if (StartsWithIgnoringCase(membership.PostalCode, text)) return true;
        return false;
    }

    std::string Derived(const std::string& name, const Rows&) override {
        if (!m_records.Page) return Dash;
        if (name == "heldCodes") return Count(m_records.Page->Listing().HeldCodes);
        if (name == "overlapping")
            return Count(static_cast<int64_t>(m_records.Page->Listing().OverlappingCodes.size()));
        return Dash;
    }

    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& zone = Of(row);
        if (pair.Key) return CellOf(zone, *pair.Key);
        if (pair.Label == "Kind") return ZonesPage::KindLabel(zone.Zone.Kind);
        if (pair.Label == "Spans" || pair.Label == "Counties") return std::string(Dash);
        return pair.Literal.value_or("");
    }

    std::string Summary(const Row& row) override {
        const auto& zone = Of(row);
        if (IsFallback(zone)) return ZonesPage::FallbackSummary;
        std::string text = Count(static_cast<int64_t>(zone.Codes.size())) + " postal codes. " +
                           Count(zone.Lanes) + " lanes name it.";
        if (!zone.Zone.Basis.empty()) text += " " + zone.Zone.Basis + ".";
        return text;
    }

    std::string Status(const Row& row) override { return ZonesPage::KindLabel(Of(row).Zone.Kind); }

    std::vector<std::vector<std::string>> SectionRows(const Row& row,
                                                      const Markup::MainViewSection& section) override {
        std::vector<std::vector<std::string>> rows;
        if (!section.Label.starts_with("Postal codes")) return rows;
        for (const auto& membership : Of(row).Codes)
            rows.push_back({membership.PostalCode, Dash, RecordDates::Of(membership.ValidFrom)});
        return rows;
    }

    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        const auto& zone = Of(row);
        if (action.Name == "delete") return Application::ZoneRules::DeleteRefusal(zone.Zone, zone.Lanes);
        if (action.Name == "action-1") return std::string(ZonesPage::NewRateRefusal);
        return std::nullopt;
    }

private:
    const ZonesPage::ZoneRecords& m_records;
};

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

ZonesPage::ZoneRecords::ZoneRecords() : SourcedRecords(std::make_unique<ZoneAnswers>(*this)) {}

} // namespace Vantrel::Ziverur::Presentation
