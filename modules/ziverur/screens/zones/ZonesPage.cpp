/*
 * Lists the zones and answers what the list and its detail view ask about a row: cells, search,
 * totals, summary, sections and refusals. ZoneAnswers gives these answers. It is made before the
 * page and bound to it at the end of the constructor, because its totals come from the listing the
 * page keeps. List fetches that listing, moves to the frame thread and stores it before handing
 * out its rows, so totals and rows come from the same read.
 */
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

// The count of the zone's postal codes; the fallback's are none it could count.
std::string CodesText(const ZoneRow& row) {
    return IsFallback(row) ? "\u2205" : Count(static_cast<int64_t>(row.Codes.size()));
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // The length is tested first, so a text shorter than the prefix is no match and the comparison
    // covers exactly the prefix's length.
    return text.size() >= prefix.size() && vt::text::EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

// ---- the records adapter -------------------------------------------------------------------------

class ZonesPage::ZoneAnswers final : public Markup::PageRecords<ZoneAnswers, Application::ZoneRow, ZoneRecords> {
public:
    static std::string IdentityOf(const Application::ZoneRow& row) { return row.Zone.Id; }
    // Some keys share a value: "codes" and "n" give the same count, "since" and "created" the same
    // date. The table is constexpr, so its entries capture nothing and work from the row alone.
    static constexpr Markup::RecordCell<ZoneRow> Columns[] = {
        {"id", [](const ZoneRow& row) { return row.Zone.Id; }},
        {"name", [](const ZoneRow& row) { return row.Zone.Name; }},
        {"kind", [](const ZoneRow& row) { return ZonesPage::KindLabel(row.Zone.Kind); }},
        {"basis", [](const ZoneRow& row) { return row.Zone.Basis.empty() ? std::string(Dash) : row.Zone.Basis; }},
        {"codes", [](const ZoneRow& row) { return CodesText(row); }},
        {"n", [](const ZoneRow& row) { return CodesText(row); }},
        {"lanes", [](const ZoneRow& row) { return Count(row.Lanes); }},
        {"spans", [](const ZoneRow& row) { return std::string(IsFallback(row) ? "everything unzoned" : Dash); }},
        {"since", [](const ZoneRow& row) { return RecordDates::Of(row.Zone.Created); }},
        {"created", [](const ZoneRow& row) { return RecordDates::Of(row.Zone.Created); }},
        {"linked", [](const ZoneRow& row) { return row.Zone.LinkedPlaceId.value_or(Dash); }},
    };

    // Told the page once the page is made; until then there are no totals.
    void Bind(const ZonesPage& page) { m_page = &page; }

    bool Matches(const Row& row, const std::string& search) override {
        const auto& zone = Of(row);
        const std::string text = vt::text::Trim(search);
        // A blank search keeps each row. Postal codes match from their start only: "331" finds a
        // zone through 33101, while "101" does not find it through that code.
        if (text.empty()) return true;
        if (SearchMatches(text, {zone.Zone.Id, zone.Zone.Name})) return true;
        for (const auto& membership : zone.Codes)
            if (StartsWithIgnoringCase(membership.PostalCode, text)) return true;
        return false;
    }

    std::string Derived(const std::string& name, const Rows&) override {
        // The rows passed in are ignored. The totals describe the whole stored listing, so a
        // search that narrows the rows does not change them.
        if (!m_page) return Dash;
        if (name == "heldCodes") return Count(m_page->Listing().HeldCodes);
        if (name == "overlapping") return Count(static_cast<int64_t>(m_page->Listing().OverlappingCodes.size()));
        return Dash;
    }

    std::optional<std::string> Pair(const Row& row, const Markup::MainViewPair& pair) override {
        const auto& zone = Of(row);
        // The order decides: a pair with a key shows that column's cell, then the fixed labels are
        // tried, and the contract's literal text is used last.
        if (pair.Key) return CellOf(zone, *pair.Key);
        if (pair.Label == "Kind") return ZonesPage::KindLabel(zone.Zone.Kind);
        if (pair.Label == "Spans" || pair.Label == "Counties") return std::string(Dash);
        return pair.Literal.value_or("");
    }

    std::string Summary(const Row& row) override {
        const auto& zone = Of(row);
        // For other zones the text reads like "12 postal codes. 3 lanes name it.", followed by the
        // basis with a full stop if there is one.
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
        // Matched by its beginning, so a label with more text after these words still gets the
        // rows. Other sections get none.
        if (!section.Label.starts_with("Postal codes")) return rows;
        for (const auto& membership : Of(row).Codes)
            rows.push_back({membership.PostalCode, Dash, RecordDates::Of(membership.ValidFrom)});
        return rows;
    }

    std::optional<std::string> Refusal(const Row& row, const Markup::MainViewAction& action) override {
        const auto& zone = Of(row);
        // MayDelete asks the same rule with the same values, so a single delete and a bulk delete
        // agree on which zones may go. No value means the action is not refused.
        if (action.Name == "delete") return Application::ZoneRules::DeleteRefusal(zone.Zone, zone.Lanes);
        if (action.Name == "action-1") return std::string(ZonesPage::NewRateRefusal);
        return std::nullopt;
    }

private:
    const ZonesPage* m_page = nullptr;
};

// Delegates so that one ZoneAnswers object can be given both to the base class, as its records,
// and to Bind.
ZonesPage::ZonesPage(std::shared_ptr<Application::IZoneQueries> queries,
                     std::shared_ptr<Application::IZoneCommands> commands,
                     const Markup::CarriedContracts& contracts)
    : ZonesPage(std::move(queries), std::move(commands), contracts, std::make_shared<ZoneAnswers>()) {}

ZonesPage::ZonesPage(std::shared_ptr<Application::IZoneQueries> queries,
                     std::shared_ptr<Application::IZoneCommands> commands,
                     const Markup::CarriedContracts& contracts, const std::shared_ptr<ZoneAnswers>& records)
    : RecordListPage(
          WithSentences({.NoticeBar = false, .BulkDeletes = true, .Creates = true, .BulkReloadsOnce = true}),
          std::move(queries), std::move(commands), contracts, records) {
    // Runs once the base class is built; until then Derived answers with a dash.
    records->Bind(*this);
}

std::string ZonesPage::KindLabel(ZoneKind kind) {
    switch (kind) {
    case ZoneKind::Override:
        return "override";
    case ZoneKind::Fallback:
        return "fallback";
    // Any other kind is shown as a plain zone, so a kind added later gets this label until it has
    // a case of its own.
    default:
        return "zone";
    }
}

vt::Task<ZonesPage::Rows> ZonesPage::ListRowsAsync(vt::CancellationToken token) {
    // The shared pointer keeps the page alive while List waits for the queries.
    return List(std::static_pointer_cast<ZonesPage>(shared_from_this()), std::move(token));
}

vt::Task<ZonesPage::Rows> ZonesPage::List(std::shared_ptr<ZonesPage> self, vt::CancellationToken token) {
    auto listing = co_await self->QueriesPort()->ListAsync(token);
    // The totals are read by the view on the frame thread, so the listing is kept there.
    co_await FrameSwitchAwaitable(self->Frame());
    // Stored first, because the rows returned below are built from the member and not from the
    // local, which has been moved from.
    self->m_listing = std::move(listing);
    co_return ItemsOf<ZoneRow>(self->m_listing.Rows);
}

std::string ZonesPage::ReferenceOf(const Row& row) const {
    // A zone is known to the user by its name; the id is the install's.
    const auto& zone = ZoneRecords::Of(row).Zone;
    // A zone without a name is still referred to by something: its id.
    return zone.Name.empty() ? zone.Id : zone.Name;
}

bool ZonesPage::MayDelete(const Row& row) const {
    const auto& zone = ZoneRecords::Of(row);
    return !Application::ZoneRules::DeleteRefusal(zone.Zone, zone.Lanes).has_value();
}

void ZonesPage::OnAction(const std::string& action, const Row& selected) {
    // Only "edit" is handled here, and only for a row that really holds a ZoneRow; anything else
    // is ignored.
    if (action == "edit" && selected->TryAs<ZoneRow>()) OpenEditor(selected);
}

} // namespace Vantrel::Ziverur::Presentation
