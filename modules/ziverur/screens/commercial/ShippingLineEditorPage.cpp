/*
 * Drives the form that creates or edits one shipping line, where an empty m_record means a new
 * one. LoadRecordAsync reads the choices through IShippingLineQueries, fills the lookups and has
 * Fill put the stored values in. Wired connects the controls, so picking another organization
 * reloads the desks and picking another desk reloads its phone and email, unless m_loading says
 * the page itself is making the change. SaveAsync reads the form into a ShippingLineSave, has the
 * per diem schedule judged and sends it through IShippingLineCommands. The counters m_deskReload
 * and m_reachRead let late answers be dropped.
 */
#include "Ziverur/Presentation/ShippingLineEditorPage.h"

#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/NewOrganization.h"
#include "Ziverur/Presentation/ScopedFlag.h"
#include "Ziverur/Presentation/ShippingLinesPage.h"

#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/culture.h"
#include "vt/decimal.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/number_parse.h"
#include "vt/text.h"

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;
using Markup::CollectionTab;

namespace {

const vt::CultureInfo& Invariant() {
    return vt::CultureInfo::InvariantCulture();
}

// Plain digits only: no sign, no blanks, no separators.
std::optional<int32_t> Digits(const std::string& text) {
    // Text that does not parse gives nullopt, and the callers pick their own fallback: 0 for the
    // days of a tier, -1 for the free days.
    return vt::Int32::TryParse(text, vt::NumberStyles::None, Invariant());
}

std::string Plain(int32_t value) {
    return vt::ToString(value, "D", Invariant());
}

// The cells use the invariant culture because TierOf parses them with it again: a rate of 12.5 is
// shown as "12.50" and reads back as 12.5. A tier without a last day gets an empty cell.
CollectionTab::Row TierRow(const PerDiemTier& tier) {
    return {{"sizeGroup", tier.SizeGroup},
            {"fromDay", Plain(tier.FromDay)},
            {"toDay", tier.ToDay ? Plain(*tier.ToDay) : std::string()},
            {"dailyRate", vt::ToString(tier.DailyRate, "0.00", Invariant())}};
}

// Reads a row of the tab back into a tier without ever refusing it. Cells that do not parse become
// fallback values, so that PerDiemSchedule can judge the tier and the user sees one consistent
// reason.
PerDiemTier TierOf(const CollectionTab::Row& row) {
    PerDiemTier tier;
    tier.SizeGroup = CollectionTab::TextIn(row, "sizeGroup");
    tier.FromDay = Digits(CollectionTab::TextIn(row, "fromDay")).value_or(0);
    // ToDay stays unset when there is no value at all. A typo such as "1x" becomes 0 instead, so
    // it cannot pass for a tier with an open end.
    if (auto last = CollectionTab::Present(CollectionTab::ValueIn(row, "toDay")))
        tier.ToDay = Digits(*last).value_or(0);
    // A missing or unreadable rate becomes -1, which keeps it apart from a rate of 0 that was
    // really typed.
    const auto rate = CollectionTab::ValueIn(row, "dailyRate");
    tier.DailyRate =
        (rate ? vt::Decimal::TryParse(*rate, vt::NumberStyles::Number, Invariant()) : std::nullopt)
            .value_or(vt::Decimal(-1));
    return tier;
}

} // namespace

std::string ShippingLineEditorPage::State() const {
    return DecoratedState(m_record);
}

Markup::RecordEditorPage::Spec ShippingLineEditorPage::SpecOf(const std::optional<ShippingLineRow>& row) {
    return EditorShape(FormFile, ShippingLinesPage::ContractFile, "shipping line", !row);
}

void ShippingLineEditorPage::Wired() {
    Require<IShippingLineCommands>("saves", "the line editor saves through IShippingLineCommands (AB#3895)");
    Require<IShippingLineQueries>("service");
    GuardLoad("The shipping line could not be loaded: ");
    // Both tabs must be drawn before anything is shown.
    Tab("Per diem");
    Tab("Terminals");
    ShowHeader(m_record ? ShippingLinesPage::NameOf(*m_record) : std::string(NewTitle), State());

    // The controls keep these handlers, so they hold the page weakly; a strong pointer would let
    // the page and its own form keep each other alive.
    auto weak = Weak();
    Form()->AddRequested.Add([weak](const std::string& key, const Markup::RecordFormAdd& add) {
        auto self = weak.lock();
        if (self && key == "organizationId") self->AskNewOrganization(&add);
    });
    // LoadRecordAsync selects an organization too. The m_loading check stops that from starting a
    // second read of the desks.
    Lookup("organizationId")->SelectionChanged.Add([weak](const int32_t&) {
        auto self = weak.lock();
        if (self && !self->m_loading) self->StartWork([&] { return self->OrganizationChangedAsync(); });
    });
    // Skipped under m_loading as well, because both the load and a reload of the desks set this
    // box and take care of phone and email themselves.
    Lookup("deskContactId")->SelectionChanged.Add([weak](const int32_t&) {
        auto self = weak.lock();
        if (self && !self->m_loading) self->StartWork([&] { return self->ShowReachAsync(); });
    });
    Tab("Per diem")->Changed.Add([weak] {
        if (auto self = weak.lock()) self->CheckPerDiem();
    });
}

// ---- fields ------------------------------------------------------------------------------------------

std::shared_ptr<LookupBox> ShippingLineEditorPage::Lookup(const std::string& key) const {
    return FormLookup(*Form(), FormFile, key);
}

std::shared_ptr<TextBlock> ShippingLineEditorPage::ReadOnlyField(const std::string& label) const {
    return FormReadOnly(*Form(), FormFile, label);
}

// Throws when the form has no tab of this label, so callers can use the result without a null
// check. Wired calls it early for both tabs to bring such a failure forward.
std::shared_ptr<CollectionTab> ShippingLineEditorPage::Tab(const std::string& label) const {
    auto tab = Form()->Collection(label);
    if (!tab) throw vt::InvalidOperationException(std::string(FormFile) + " draws no " + label + " tab.");
    return tab;
}

void ShippingLineEditorPage::ShowReach(const std::string& phone, const std::string& email) {
    ReadOnlyField("Phone")->SetText(phone);
    ReadOnlyField("Email")->SetText(email);
}

// Keeps the tiers in the order of the tab's rows. RefusePerDiem depends on this, since it uses the
// index of a tier as the row to mark.
PerDiemSchedule ShippingLineEditorPage::ReadPerDiem() const {
    PerDiemSchedule schedule;
    const std::string free = vt::text::Trim(Text("perDiem.freeDays"));
    // Blank counts as no free days, anything else must be plain digits: "" gives 0, "7" gives 7,
    // and both "7d" and "-3" give -1.
    schedule.FreeDays = free.empty() ? 0 : Digits(free).value_or(-1);
    std::vector<PerDiemTier> tiers;
    for (const auto& row : Tab("Per diem")->Values())
        tiers.push_back(TierOf(row));
    schedule.Tiers = vt::ReadOnlyList<PerDiemTier>(std::move(tiers));
    return schedule;
}

// Marks the tab for overlapping tiers and clears the mark for any other outcome, even another
// refusal. Those other refusals are left for SaveAsync, so half-typed rows are not marked while
// the user is still filling them in.
void ShippingLineEditorPage::CheckPerDiem() {
    Tab("Per diem")
        ->SetRuleBroken(PerDiemSchedule::Refusal(ReadPerDiem()) ==
                        std::optional<std::string>(PerDiemSchedule::OverlapSentence()));
}

// Places a refusal as close to its cause as possible: first at the free days, then at a malformed
// tier, and on the page as a whole when neither applies.
void ShippingLineEditorPage::RefusePerDiem(const PerDiemSchedule& schedule, std::string refusal) {
    if (schedule.FreeDays < 0) {
        RefuseFields({{"perDiem.freeDays", std::move(refusal)}});
        return;
    }
    // A malformed tier is marked at the first of its cells that is wrong.
    const auto& tiers = schedule.Tiers.Vector();
    // Stops at the first malformed row, as there is one refusal text and it is moved into the call
    // that shows it.
    for (size_t row = 0; row < tiers.size(); ++row) {
        const auto part = PerDiemSchedule::MalformedPart(tiers[row]);
        if (!part) continue;
        // Indexed by the value of MalformedPart, so the order here must follow that enum: 0 marks
        // sizeGroup and 3 marks dailyRate. Reordering either side alone would mark the wrong cell.
        static constexpr const char* Columns[] = {"sizeGroup", "fromDay", "toDay", "dailyRate"};
        RefuseCell("Per diem", static_cast<int32_t>(row), Columns[static_cast<size_t>(*part)], std::move(refusal),
                   true);
        return;
    }
    // Tiers that overlap: the tab's own rule already says so under its table.
    SaveRefused(std::move(refusal));
}

// ---- load --------------------------------------------------------------------------------------------

vt::Task<> ShippingLineEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    // Held in the coroutine frame so that the page outlives the awaits below, even if it is closed
    // while a read is running.
    auto self = Self();
    const std::optional<ShippingLineRow> row = m_record;
    std::optional<std::string> editing;
    if (row) editing = row->Line.OrganizationId;
    auto organizations = co_await Port<IShippingLineQueries>()->OrganizationChoicesAsync(editing, token);
    // The desks, the reach and the linked terminals depend on a stored line. For a new one these
    // reads are skipped and the empty values are shown.
    auto desks = vt::ReadOnlyList<ContactChoice>::Empty();
    ContactReach reach;
    auto linked = vt::ReadOnlyList<LinkedTerminal>::Empty();
    if (row) {
        desks = co_await Port<IShippingLineQueries>()->DeskChoicesAsync(row->Line.OrganizationId, token);
        reach = co_await Port<IShippingLineQueries>()->DeskReachAsync(row->Line.DeskContactId, token);
        linked = co_await Port<IShippingLineQueries>()->LinkedTerminalsAsync(row->Line.OrganizationId, token);
    }
    auto terminals = co_await Port<IShippingLineQueries>()->TerminalChoicesAsync(token);
    // No control is touched before this point. A read that throws therefore leaves the form as it
    // was, not half filled.
    co_await FrameSwitchAwaitable(Frame());

    {
        // Covers the whole block, so the selections made by the load do not reach the work in the
        // SelectionChanged handlers.
        ScopedFlag loading(m_loading);
        std::vector<LookupRow> organizationRows;
        for (const auto& organization : organizations)
            organizationRows.push_back(TextRow(organization.Id, {{"registeredName", organization.Name}}));
        // Both lookups get their rows before Fill selects an id in them.
        FillLookup("organizationId", std::move(organizationRows));
        std::vector<LookupRow> deskRows;
        for (const auto& desk : desks)
            deskRows.push_back(TextRow(desk.Id, {{"name", desk.Name}, {"title", desk.Title}}));
        FillLookup("deskContactId", std::move(deskRows));
        Form()->Frame()->LoadRecord([&] { Fill(linked, reach); });
        m_terminals.assign(terminals.begin(), terminals.end());
        auto tab = Tab("Terminals");
        // The same key is written by Fill and read by Save; the three must agree for a linked
        // terminal to be saved.
        tab->SetLinkKey("terminalId");
        std::weak_ptr<ShippingLineEditorPage> weak = self;
        // Builds the rows from m_terminals when asked. The tab belongs to the page, hence the weak
        // pointer, and nullopt is the answer once the page is gone.
        tab->PickerRows = [weak](const Markup::RecordFormPicker&) -> std::optional<std::vector<LookupRow>> {
            auto page = weak.lock();
            if (!page) return std::nullopt;
            std::vector<LookupRow> rows;
            for (const auto& terminal : page->m_terminals)
                rows.push_back(
                    TextRow(terminal.TerminalId,
                            {{"name", terminal.Name}, {"firms", terminal.Firms}, {"port", terminal.Port}}));
            return rows;
        };
    }
    // Has to follow Fill, because it reads the tiers back from the tab.
    CheckPerDiem();
    Form()->RefreshSave();
}

// Shows the stored line, or a default ShippingLine when there is no record. A line without a
// schedule gets blank free days and no tiers.
void ShippingLineEditorPage::Fill(const vt::ReadOnlyList<LinkedTerminal>& linked, const ContactReach& reach) {
    const ShippingLine line = m_record ? m_record->Line : ShippingLine{};
    auto organization = Lookup("organizationId");
    // A new line selects nothing at all, which is not the same as selecting an empty id.
    organization->SetSelectedId(m_record ? std::optional<std::string>(line.OrganizationId) : std::nullopt);
    Form()->SetValue("scac", line.Scac);
    Lookup("deskContactId")->SetSelectedId(CollectionTab::Present(line.DeskContactId));
    ShowReach(reach.Phone, reach.Email);
    Form()->SetValue("perDiem.freeDays", line.PerDiem ? Plain(line.PerDiem->FreeDays) : std::string());
    std::vector<CollectionTab::Row> tiers;
    if (line.PerDiem)
        for (const auto& tier : line.PerDiem->Tiers)
            tiers.push_back(TierRow(tier));
    Tab("Per diem")->Show(tiers);
    std::vector<CollectionTab::Row> terminals;
    for (const auto& terminal : linked)
        terminals.push_back({{"terminalId", terminal.TerminalId},
                             {"name", terminal.Name},
                             {"firms", terminal.Firms},
                             {"port", terminal.Port}});
    Tab("Terminals")->Show(terminals);
}

// ---- the new organisation ----------------------------------------------------------------------------

void ShippingLineEditorPage::AskNewOrganization(const Markup::RecordFormAdd* add) {
    // The request arrives as a pointer but is passed on as a reference, so null has to be stopped
    // here.
    if (!add) throw vt::ArgumentNullException("add");
    ShowNewOrganizationDialog(Weak(), &ShippingLineEditorPage::m_dialog, *add, "Name", "");
}

void ShippingLineEditorPage::PickNewOrganization(const std::string& name) {
    // The qualifier is needed: without it the name would resolve to this member function and hide
    // the free function of the same name.
    if (Presentation::PickNewOrganization(*Lookup("organizationId"), m_newOrganization, name))
        Form()->RefreshSave();
}

// ---- changes of organisation and desk ----------------------------------------------------------------

vt::Task<> ShippingLineEditorPage::OrganizationChangedAsync(vt::CancellationToken token) {
    auto self = Self();
    // Numbers this reload. If a second change raises the counter to 2 while the first, numbered 1,
    // is still waiting, the first finds 1 != 2 and leaves the box alone.
    const uint64_t reload = ++m_deskReload;
    const auto selected = Lookup("organizationId")->SelectedId();
    const bool isNew = selected == std::optional<std::string>(NewOrganizationKey);
    if (!isNew) m_newOrganization.reset();
    // A new organization has no stored id yet, so its desks are asked for with an empty key, just
    // as when nothing is selected.
    const std::string key = !selected || isNew ? std::string() : *selected;
    auto desks = co_await Port<IShippingLineQueries>()->DeskChoicesAsync(key, token);
    co_await FrameSwitchAwaitable(Frame());
    // A later change of organisation is under way: its desks are the ones to show.
    if (reload != m_deskReload) co_return;

    auto box = Lookup("deskContactId");
    // Read before FillLookup replaces the rows, so the old choice can be looked for among the new
    // desks.
    const auto kept = box->SelectedId();
    bool keptIsOffered = false;
    std::vector<LookupRow> rows;
    for (const auto& desk : desks) {
        rows.push_back(TextRow(desk.Id, {{"name", desk.Name}, {"title", desk.Title}}));
        if (kept && desk.Id == *kept) keptIsOffered = true;
    }
    // Keeps the selection changes below from starting ShowReachAsync, which is why the branch that
    // clears the desk also has to clear phone and email itself.
    ScopedFlag loading(m_loading);
    FillLookup("deskContactId", std::move(rows));
    if (keptIsOffered) {
        box->SetSelectedId(kept);
    } else if (kept) {
        box->SetSelectedId(std::nullopt);
        box->Sync();
        box->SetSelectedIndex(-1);
        // A reach read still under way belongs to the desk just cleared.
        ++m_reachRead;
        ShowReach("", "");
    }
}

vt::Task<> ShippingLineEditorPage::ShowReachAsync(vt::CancellationToken token) {
    auto self = Self();
    // Works like the counter in OrganizationChangedAsync, which also raises this one when it
    // clears the desk. An older answer then cannot bring back the phone and email of a desk no
    // longer selected.
    const uint64_t read = ++m_reachRead;
    const std::string key = Lookup("deskContactId")->SelectedId().value_or("");
    auto reach = co_await Port<IShippingLineQueries>()->DeskReachAsync(key, token);
    co_await FrameSwitchAwaitable(Frame());
    if (read != m_reachRead) co_return;
    ShowReach(reach.Phone, reach.Email);
}

// ---- save --------------------------------------------------------------------------------------------

ShippingLineSave ShippingLineEditorPage::Save() const {
    ShippingLineDraft draft;
    NameOrganization(draft, Lookup("organizationId")->SelectedId(), m_newOrganization);
    draft.Scac = Text("scac");
    auto desk = Lookup("deskContactId");
    // A disabled box counts as no desk, even if it still holds a selected id.
    draft.DeskContactId = desk->IsEnabled() ? desk->SelectedId().value_or("") : std::string();
    draft.IsNew = !m_record.has_value();
    draft.PerDiem = ReadPerDiem();
    ShippingLineSave save{.Draft = std::move(draft)};
    // Terminals are sent for a stored line alone; for a new one TerminalIds keeps its default.
    if (m_record) {
        std::vector<std::string> ids;
        for (const auto& row : Tab("Terminals")->Values())
            ids.push_back(CollectionTab::TextIn(row, "terminalId"));
        save.TerminalIds = vt::ReadOnlyList<std::string>(std::move(ids));
    }
    return save;
}

vt::Task<> ShippingLineEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = Self();
    if (RefuseAfterFailedLoad()) co_return;
    // Taken once, before the await, so the schedule that is checked is the one that is sent,
    // whatever the user types meanwhile.
    const ShippingLineSave save = Save();
    // Free days or a daily rate that are not numbers read as -1; the schedule's own rule says why
    // before the install would store them.
    if (auto refusal = PerDiemSchedule::Refusal(save.Draft.PerDiem)) {
        RefusePerDiem(*save.Draft.PerDiem, std::move(*refusal));
        co_return;
    }
    auto saved = co_await Port<IShippingLineCommands>()->SaveAsync(save, token);
    co_await FrameSwitchAwaitable(Frame());
    // A returned line is the sign of success; without one the answer is treated as a refusal.
    if (saved.Line) {
        SaveStored();
        co_return;
    }
    // Even a refused save can report an organization it created. That id is handed on before the
    // refusal is shown, together with m_loading, which the box's handler checks.
    KeepCreatedOrganization(*Lookup("organizationId"), m_newOrganization, saved.CreatedOrganizationId,
                            m_loading);
    SaveRefused(saved.Refusal);
}

} // namespace Vantrel::Ziverur::Presentation
