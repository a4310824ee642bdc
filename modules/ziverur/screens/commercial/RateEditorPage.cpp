/*
 * Edits one rate: it loads choices and stored rates, fills the form, keeps the summary texts in
 * step with the fields and saves the result. The form is the working state, so both the summary
 * and the save rebuild a rate from it through the same reading method. The loaded record stays
 * beside it to tell a new rate from an existing one and to supply what has no control. Loading
 * must fill the lookups, then the fields, then the derived texts, because each step reads what the
 * one before it set.
 */
#include "Ziverur/Presentation/RateEditorPage.h"

#include "Ziverur/Application/RateRules.h"
#include "Ziverur/Application/Rates.h"
#include "Ziverur/Presentation/PageHelpers.h"
#include "Ziverur/Presentation/RatesPage.h"
#include "Ziverur/Presentation/RecordEditors.h"

#include "Markup/Entity/CollectionTab.h"
#include "Markup/Entity/ScaleTable.h"

#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/number_styles.h"
#include "vt/text.h"

#include <functional>
#include <optional>
#include <string_view>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

namespace {

// A lookup row of exactly these columns; a later key replaces an earlier one.
LookupRow ColumnRow(std::vector<std::pair<std::string, std::string>> pairs) {
    LookupRow::FieldMap map;
    for (auto& [key, value] : pairs)
        map[key] = vt::Object(std::move(value));
    return LookupRow::Of(std::move(map));
}

// Gives the form key of the control holding an end's reference, so "dest" with a terminal becomes
// "dest.facility". A city has no such control, and callers must handle the missing key.
std::optional<std::string> EndKey(const std::string& end, RateEndpointType type) {
    switch (type) {
    case RateEndpointType::Port:
        return end + ".port";
    case RateEndpointType::Terminal:
        return end + ".facility";
    case RateEndpointType::Zone:
        return end + ".zone";
    case RateEndpointType::Site:
        return end + ".site";
    case RateEndpointType::City:
        return std::nullopt;
    }
    return std::nullopt;
}

// What an end kind means, for the summary beside it; none for a kind without a note.
std::optional<std::string_view> EndKindNote(std::string_view kind) {
    if (kind == "CY") return "container yard \u2014 the box is picked up or dropped at a terminal or port";
    if (kind == "SD") return "store door \u2014 the box travels to or from a door";
    return std::nullopt;
}

// A kind with a note reads like "SD · store door — …"; a kind without one stands alone.
std::string EndKindText(const std::optional<RateEndpoint>& end) {
    std::string kind = RateRules::EndKind(end);
    if (const auto note = EndKindNote(kind)) kind += " \u00B7 " + std::string(*note);
    return kind;
}

// The return type a combo's text names; any text it does not know is none.
RateReturnType ReturnOf(std::string_view text) {
    if (text == "Same as origin") return RateReturnType::SameAsOrigin;
    if (text == "Terminal") return RateReturnType::Terminal;
    if (text == "Port") return RateReturnType::Port;
    return RateReturnType::None;
}

} // namespace

// The editor shape is told whether the rate is new by testing an argument that is also moved from
// in the same call. That holds in either evaluation order, because a moved-from std::optional
// still reports that it has a value.
RateEditorPage::RateEditorPage(std::shared_ptr<IRateQueries> service, std::optional<Rate> rate,
                               std::optional<std::string> presetTariff, std::shared_ptr<IRateCommands> saves,
                               const Markup::CarriedContracts& contracts)
    : RecordEditorOf(contracts, EditorShape(FormFile, "rates.view.json", "rate", !rate), std::move(rate), std::move(service),
                     std::move(saves)) {
    Require<IRateCommands>("saves");
    Require<IRateQueries>("service");
    GuardLoad("The rate could not be loaded: ");
    // Tests the stored record, since the parameter has been moved from by now. The preset is kept
    // only for a new rate; an existing one brings its own tariff.
    if (!m_record) m_presetTariff = std::move(presetTariff);
    m_incomeSubline = contracts.Keyed(FormFile, "subline", "Income");
    m_costSubline = contracts.Keyed(FormFile, "subline", "Cost");
}

// Hooks the selections that feed the derived texts. Keys for which the form has no matching
// control are passed over.
void RateEditorPage::Wired() {
    auto weak = Weak();
    for (const char* key :
         {"tariff", "origin.type", "dest.type", "return.type", "origin.port", "origin.facility",
          "origin.zone", "dest.port", "dest.facility", "dest.zone", "return.facility", "return.port"})
        if (auto box = Form()->Field<ComboBox>(key))
            box->SelectionChanged.Add([weak](const int32_t&) {
                // The handler holds only a weak reference, so the form's controls do not keep the
                // page alive, and a selection raised after the page is gone does nothing.
                if (auto self = weak.lock()) self->ShowDerived();
            });
}

// ---- texts -------------------------------------------------------------------------------------------

std::optional<vt::Decimal> RateEditorPage::Number(const std::string& text) {
    // Commas are removed wherever they stand before the invariant parse, so "1,250.50" gives
    // 1250.50 and "12,5" gives 125. Blank text and text that does not parse both give no number,
    // and callers cannot tell the two apart.
    std::string plain;
    for (char c : text)
        if (c != ',') plain += c;
    plain = vt::text::Trim(plain);
    if (plain.empty()) return std::nullopt;
    return vt::Decimal::TryParse(plain, vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture());
}

// Two decimals and no group separators, a form that Number reads back: 1250 is shown as "1250.00".
// The list page has its own Money, which drops the decimals of whole amounts.
std::string RateEditorPage::Money(const vt::Decimal& amount) {
    return vt::ToString(amount, "0.00", vt::CultureInfo::InvariantCulture());
}

// The counterpart of ReturnOf. Fill selects the combo by these texts and ReadReturn parses them,
// so a text changed in only one of the two would be read back as no return.
std::string RateEditorPage::ReturnText(RateReturnType type) {
    switch (type) {
    case RateReturnType::SameAsOrigin:
        return "Same as origin";
    case RateReturnType::Terminal:
        return "Terminal";
    case RateReturnType::Port:
        return "Port";
    case RateReturnType::None:
        return "None";
    }
    return "None";
}

// Before the names are loaded the raw reference stands in for the label.
std::string RateEditorPage::Name(const RateEndpoint& end) const {
    return m_names ? m_names->Label(end) : end.Ref;
}

// Null both for a type without a reference control and for a key the form does not have.
std::shared_ptr<LookupBox> RateEditorPage::EndLookup(const std::string& end, RateEndpointType type) const {
    auto key = EndKey(end, type);
    return key ? Form()->Field<LookupBox>(*key) : nullptr;
}

// ---- reading the form --------------------------------------------------------------------------------

std::optional<RateEndpoint> RateEditorPage::ReadEnd(const std::string& end,
                                                    const std::optional<RateEndpoint>& loaded) const {
    // Without a combo, a selection or a recognised type there is no end at all, which is different
    // from an end with an empty reference.
    auto combo = Form()->Field<ComboBox>(end + ".type");
    auto item = combo ? combo->SelectedItem() : std::nullopt;
    auto type = item ? MoveTarget<RateEndpointType>(*item) : std::nullopt;
    if (!type) return std::nullopt;
    auto key = EndKey(end, *type);
    const std::string ref = key ? SelectedId(*key) : std::string();
    // A city has no control for its reference, and a site's lookup offers no rows: the loaded end
    // stands until its type or its reference is changed.
    if (loaded && loaded->Type == *type && (ref.empty() || ref == loaded->Ref)) return *loaded;
    // A changed end starts with an empty State. With terminal T1 loaded, an empty selection or T1
    // returns the loaded end whole, State included, while choosing T2 builds a new end from the
    // type and reference alone.
    return RateEndpoint{.Type = *type, .Ref = ref, .State = {}};
}

// Reads only the fields of the selected basis and leaves the others unset, so amounts typed under
// another basis are not part of the saved price. A missing or unknown basis text is read as flat.
RatePrice RateEditorPage::ReadPrice() const {
    auto basis = Form()->Field<ComboBox>("price.basis");
    const std::string text = basis ? basis->SelectedItem().value_or("") : std::string();
    RatePrice price;
    if (text == "Container scale") {
        price.Basis = PriceBasis::ContainerScale;
        std::vector<ScalePrice> scale;
        // Keeps only amounts above zero: entries of "450", "" and "0" leave a single scale price
        // of 450. Saving refuses such a table first, so this filter mainly serves the derived
        // texts while the user is still typing.
        if (auto table = Form()->Field<Markup::ScaleTable>("price.scale"))
            for (const auto& entry : table->Value())
                if (auto amount = Number(entry.Amount); amount && *amount > vt::Decimal(0))
                    scale.push_back({entry.Row, *amount});
        price.Scale = vt::ReadOnlyList<ScalePrice>(std::move(scale));
    } else if (text == "Per mile") {
        price.Basis = PriceBasis::PerMile;
        price.PerMile = Number(Text("price.perMile"));
        price.Minimum = Number(Text("price.minimum"));
    } else {
        price.Basis = PriceBasis::Flat;
        price.Flat = Number(Text("price.flat"));
    }
    return price;
}

// The result is present even when nothing is selected; it then has the type None. A reference is
// read only for the types with a lookup, and a return to the origin takes its place from the
// origin end instead.
std::optional<RateReturn> RateEditorPage::ReadReturn() const {
    auto combo = Form()->Field<ComboBox>("return.type");
    const std::string text = combo ? combo->SelectedItem().value_or("") : std::string();
    RateReturn back;
    back.Type = ReturnOf(text);
    if (back.Type == RateReturnType::Terminal) back.Ref = SelectedId("return.facility");
    if (back.Type == RateReturnType::Port) back.Ref = SelectedId("return.port");
    return back;
}

// Collects the form as it stands without judging it, because it also runs on half-filled forms.
// Identifiers may therefore be empty and amounts missing.
Rate RateEditorPage::Read() const {
    Rate rate;
    rate.Id = vt::text::Trim(Text("id"));
    rate.TariffId = SelectedId("tariff");
    rate.ChargeCode = SelectedId("charge");
    // The loaded end is passed along so that a reference the form cannot show survives a save that
    // did not touch it.
    rate.Origin = ReadEnd("origin", m_record ? m_record->Origin : std::nullopt);
    rate.Destination = ReadEnd("dest", m_record ? m_record->Destination : std::nullopt);
    rate.Price = ReadPrice();
    if (auto from = Form()->Field<DatePicker>("from")) rate.From = from->SelectedDate();
    if (auto to = Form()->Field<DatePicker>("to")) rate.To = to->SelectedDate();
    rate.Return = ReadReturn();
    // No field shows this value, so it is carried over from the loaded record; a new rate has
    // none.
    rate.ChangedAt = m_record ? m_record->ChangedAt : std::nullopt;
    return rate;
}

// Must use the same parsing and the same bound as ReadPrice: an entry refused here is exactly one
// that would be dropped there. It applies only while the container scale is the selected basis, so
// leftovers in a hidden table do not block a flat rate.
std::optional<std::string> RateEditorPage::ScaleRefused() const {
    auto basis = Form()->Field<ComboBox>("price.basis");
    if (!basis || basis->SelectedItem() != std::optional<std::string>("Container scale")) return std::nullopt;
    auto table = Form()->Field<Markup::ScaleTable>("price.scale");
    if (!table) return std::nullopt;
    for (const auto& entry : table->Value())
        if (auto amount = Number(entry.Amount); !amount || *amount <= vt::Decimal(0))
            return std::string(ScaleRefusal);
    return std::nullopt;
}

// ---- derived texts -----------------------------------------------------------------------------------

std::string RateEditorPage::PortOf(const std::optional<RateEndpoint>& end) const {
    // Only a terminal has its port looked up. Other end types, a missing end and a terminal absent
    // from the loaded choices all give a dash.
    if (!end || end->Type != RateEndpointType::Terminal) return Dash;
    for (const auto& terminal : m_choices.Terminals)
        if (terminal.Id == end->Ref) return terminal.PortLocode;
    return Dash;
}

// Describes where the empty container goes after the move. A return to the origin needs an origin
// with a reference, otherwise a dash is shown; a terminal or port uses the label from the rate
// rules and also falls back to a dash when that label is empty.
std::string RateEditorPage::EmptyGoes(const Rate& rate) const {
    if (!rate.Return) return Dash;
    switch (rate.Return->Type) {
    case RateReturnType::SameAsOrigin:
        if (rate.Origin && !rate.Origin->Ref.empty())
            return "back to " + Name(*rate.Origin) + " \u00B7 round trip";
        return Dash;
    case RateReturnType::None:
        return "\u2014 its own leg";
    case RateReturnType::Terminal:
    case RateReturnType::Port: {
        auto label = RateRules::ReturnLabel(rate, [this](const RateEndpoint& end) { return Name(end); });
        return label.empty() ? std::string(Dash) : label + " \u00B7 repositioned";
    }
    }
    return Dash;
}

// Rebuilds a rate from the form on each call, so it must run after the fields are filled. It
// writes only the header and the read-only rows, never the input fields.
void RateEditorPage::ShowDerived() {
    const Rate rate = Read();
    std::vector<Rate> others;
    // Leaves out the stored rate with the same id, so that the status is not worked out by
    // comparing a rate with its own saved copy.
    for (const auto& other : m_all)
        if (other.Id != rate.Id) others.push_back(other);
    m_status = RateRules::Status(rate, others);
    std::optional<Tariff> tariff;
    for (const auto& choice : m_choices.Tariffs)
        if (choice.Id == rate.TariffId) {
            tariff = choice;
            break;
        }
    // An existing rate keeps its stored id, a new one shows the id typed so far, and an empty id
    // gives the general title. The route is added only once both ends have a reference: id A1 from
    // X to Y reads "A1 · X → Y".
    m_title = m_record ? m_record->Id : rate.Id.empty() ? std::string(NewTitle) : rate.Id;
    if (rate.Origin && rate.Destination && !rate.Origin->Ref.empty() && !rate.Destination->Ref.empty())
        m_title += " \u00B7 " + Name(*rate.Origin) + " \u2192 " + Name(*rate.Destination);
    m_subline.clear();
    // Without a tariff among the loaded choices the subline stays empty, as it does when the
    // contract has no text for the direction.
    if (tariff)
        m_subline =
            (tariff->Direction == TariffDirection::Income ? m_incomeSubline : m_costSubline).value_or("");
    Form()->Frame()->ShowHeader(m_title, m_subline, m_status);

    // Rows that the form does not have are skipped, so a view may leave out any of these
    // summaries.
    auto show = [this](const char* section, const char* label, const std::string& text) {
        if (auto row = FindReadOnly(section, label)) row->SetText(text);
    };
    show("Charge", "Rate kind",
         tariff ? RatesPage::Kind(tariff) + (tariff->IsStandard() ? " \u2014 the fallback" : "")
                : std::string(Dash));
    show("Origin", "Receipt type", EndKindText(rate.Origin));
    show("Destination", "Delivery type", EndKindText(rate.Destination));
    show("Origin", "Port", PortOf(rate.Origin));
    show("Destination", "Port", PortOf(rate.Destination));
    show("Return", "Empty goes", EmptyGoes(rate));
}

// ---- load and save -----------------------------------------------------------------------------------

void RateEditorPage::LoadEnd(const std::string& end, const std::optional<RateEndpoint>& endpoint) {
    // Matches the combo items by the enum's name, the same names ReadEnd turns back into a type.
    // No match, including a missing end, clears the selection with -1.
    auto combo = Form()->Field<ComboBox>(end + ".type");
    if (combo) {
        const std::string name = endpoint ? vt::EnumName(endpoint->Type) : std::string();
        const auto& items = combo->Items();
        auto found = std::find(items.begin(), items.end(), name);
        combo->SetSelectedIndex(found != items.end() ? static_cast<int32_t>(found - items.begin()) : -1);
    }
    if (!endpoint) return;
    if (auto key = EndKey(end, endpoint->Type)) Form()->SetValue(*key, endpoint->Ref);
}

// A new rate is filled from a default one, which also blanks the fields.
void RateEditorPage::Fill() {
    const Rate shown = m_record.value_or(Rate{});
    Form()->SetValue("id", shown.Id);
    // The id can be typed only for a new rate; an existing one is identified by it.
    if (auto id = Form()->Field<TextBox>("id")) id->SetIsEnabled(!m_record);
    std::optional<std::string> tariff = Markup::CollectionTab::Present(shown.TariffId);
    // The stored tariff wins, and the preset applies only when there is none.
    if (!tariff) tariff = m_presetTariff;
    Form()->SetValue("tariff", tariff);
    Form()->SetValue("charge", Markup::CollectionTab::Present(shown.ChargeCode));
    if (auto from = Form()->Field<DatePicker>("from")) from->SetSelectedDate(shown.From);
    if (auto to = Form()->Field<DatePicker>("to")) to->SetSelectedDate(shown.To);
    LoadEnd("origin", shown.Origin);
    LoadEnd("dest", shown.Destination);

    const RateReturn back = shown.Return.value_or(RateReturn{});
    Form()->SetValue("return.type", ReturnText(back.Type));
    if (back.Type == RateReturnType::Terminal) Form()->SetValue("return.facility", back.Ref);
    if (back.Type == RateReturnType::Port) Form()->SetValue("return.port", back.Ref);

    // Amounts are filled whatever the basis is, and ReadPrice later picks those that belong to the
    // selected basis.
    const RatePrice& price = shown.Price;
    Form()->SetValue("price.basis", RatesPage::Basis(price.Basis));
    Form()->SetValue("price.flat", price.Flat ? Money(*price.Flat) : std::string());
    Form()->SetValue("price.perMile", price.PerMile ? Money(*price.PerMile) : std::string());
    Form()->SetValue("price.minimum", price.Minimum ? Money(*price.Minimum) : std::string());
    if (auto table = Form()->Field<Markup::ScaleTable>("price.scale")) {
        std::vector<Markup::ScaleEntry> entries;
        for (const auto& entry : price.ScaleList())
            entries.push_back({entry.Equipment, Money(entry.Amount)});
        table->SetValue(entries);
    }
}

vt::Task<> RateEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    auto self = Self();
    // The lambda captures nothing, and the page and token come in as parameters. That matters
    // because the closure is gone once this method returns, while coroutine parameters live on in
    // the frame and keep the page alive.
    auto load = [](std::shared_ptr<RateEditorPage> page, vt::CancellationToken token) -> vt::Task<> {
        // Each read waits for the one before it.
        auto choices = co_await page->Port<IRateQueries>()->ChoicesAsync(token);
        auto all = co_await page->Port<IRateQueries>()->AllAsync(token);
        auto names = co_await page->Port<IRateQueries>()->NamesAsync(token);
        // No page member is changed before this point, so a read that throws leaves the earlier
        // choices, rates and names in place.
        co_await FrameSwitchAwaitable(page->Frame());
        page->m_choices = choices;
        page->m_all.assign(all.begin(), all.end());
        page->m_names = names;

        std::vector<LookupRow> tariffs, charges, ports, terminals, zones;
        for (const auto& tariff : choices.Tariffs)
            tariffs.push_back(ColumnRow({{"id", tariff.Id},
                                         {"party", tariff.PartyOrganizationId.value_or("")},
                                         {"dir", vt::EnumName(tariff.Direction)}}));
        for (const auto& charge : choices.Charges)
            charges.push_back(ColumnRow({{"code", charge.Code}, {"name", charge.Name}}));
        for (const auto& port : choices.Ports)
            ports.push_back(ColumnRow({{"locode", port.Locode}, {"name", port.Name}}));
        for (const auto& terminal : choices.Terminals)
            terminals.push_back(
                ColumnRow({{"_id", terminal.Id}, {"name", terminal.Name}, {"port", terminal.PortLocode}}));
        for (const auto& zone : choices.Zones)
            zones.push_back(ColumnRow({{"id", zone.Id}, {"name", zone.Name}}));
        // The rows go in before Fill sets the selected values. The same port, terminal and zone
        // rows serve both ends, and the return has only terminals and ports.
        page->FillLookup("tariff", tariffs);
        page->FillLookup("charge", charges);
        for (const char* end : {"origin", "dest"}) {
            page->FillLookup(std::string(end) + ".port", ports);
            page->FillLookup(std::string(end) + ".facility", terminals);
            page->FillLookup(std::string(end) + ".zone", zones);
        }
        page->FillLookup("return.facility", terminals);
        page->FillLookup("return.port", ports);
        page->Form()->Frame()->LoadRecord([&] { page->Fill(); });
        // Runs after Fill because it reads its values back from the form, and after the names are
        // stored because the title and the return text use them.
        page->ShowDerived();
        page->Form()->RefreshSave();
    };
    return load(self, std::move(token));
}

vt::Task<> RateEditorPage::SaveAsync(vt::CancellationToken token) {
    // Held for the length of the coroutine, so the page outlives the awaited save.
    auto self = Self();
    if (RefuseAfterFailedLoad()) co_return;
    // A ticked size without an amount would otherwise be dropped from the price without a word.
    if (auto refusal = ScaleRefused()) {
        // The derived texts are refreshed first and the field refusal is set after them; nothing
        // is sent to the commands.
        ShowDerived();
        RefuseFields({{"price.scale", *refusal}});
        co_return;
    }
    const Rate rate = Read();
    // The second argument tells a new rate from a change to an existing one.
    auto saved = co_await Port<IRateCommands>()->SaveAsync(rate, !m_record, token);
    co_await FrameSwitchAwaitable(Frame());
    // A returned rate means the save went through. Without one the form keeps its input, the
    // derived texts are shown again and the refusal is reported.
    if (saved.Rate) {
        SaveStored();
        co_return;
    }
    ShowDerived();
    SaveRefused(saved.Refusal);
}

// The module's record editors open this editor over these ports.
void RateEditorPage::Register(ZiverurRecordEditors& editors) {
    using Needs = EditorPorts<&ZiverurUseCases::Rates, &ZiverurUseCases::RateCommands>;
    editors.Register<Needs>("rate", [](ZiverurRecordEditors& at, const EditorRequest& request) {
        // A new rate asked for from a tariff names that tariff as the request's reference.
        auto rate = ZiverurRecordEditors::RecordOf(request, &RateRow::Rate);
        // The reference counts as a tariff only when the request resolved to no existing rate, and
        // an empty reference leaves the new rate without a preset.
        std::optional<std::string> preset;
        if (!rate && !request.Reference.empty()) preset = request.Reference;
        return at.Opened(
            Create(at.Ports.Rates, std::move(rate), std::move(preset), at.Ports.RateCommands, at.Contracts()));
    });
}

} // namespace Vantrel::Ziverur::Presentation
