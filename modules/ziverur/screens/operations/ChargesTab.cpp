/*
 * Runs the charges tab of an editor: shows charges as rows of text, reads them back as input
 * lines, names the first faulty cell and fetches rates for unrated lines. Show stores the codes,
 * payees and container lines that the option lists, Lines and the rating read later, so it comes
 * before them. A rating request goes from the header act through RateAsync to Apply, which writes
 * rates back by row position. Lines with several candidate rates wait in m_picks and are offered
 * in one dialog at a time.
 */
#include "Ziverur/Presentation/ChargesTab.h"

#include "Ziverur/Application/ChargeRules.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/Dialog.h"
#include "Toolkit/Core/Grid.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Views/ListView.h"
#include "Toolkit/Core/StackPanel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Core/UiScene.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/number_parse.h"

#include <algorithm>
#include <map>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

namespace {

// Treats an absent key and a key without a value alike, as empty text, so callers need no separate
// test for either.
std::string TextOf(const ChargesTab::Row& row, const std::string& key) {
    auto it = row.find(key);
    return it != row.end() && it->second ? *it->second : std::string();
}

// Invariant culture, general number style: spaces, a leading or trailing sign, a point and group separators.
std::optional<vt::Decimal> Number(const std::string& text) {
    // Blank or unreadable text gives nullopt instead of zero, which lets each caller choose its
    // own fallback.
    if (text.empty()) return std::nullopt;
    const auto styles = vt::NumberStyles::Number;
    return vt::Decimal::TryParse(text, styles, vt::CultureInfo::InvariantCulture());
}

// Gives two decimals and no group separators, for editable cells: 1234.5 becomes "1234.50", where
// the derived amount column shows "1,234.50".
std::string Fixed(const vt::Decimal& value) {
    return vt::ToString(value, "0.00", vt::CultureInfo::InvariantCulture());
}

} // namespace

LookupRow TextRow(std::string id, std::vector<std::pair<std::string, std::string>> fields) {
    LookupRow::FieldMap map;
    // The id goes in first, and emplace does not overwrite, so a field also called "_id" would be
    // ignored.
    map.emplace("_id", vt::Object(std::move(id)));
    for (auto& [key, value] : fields)
        map.emplace(key, vt::Object(std::move(value)));
    return LookupRow::Of(std::move(map));
}

// Hooks the tab's option lists, derived cells and row rules to this object. Two of the hooks
// capture this, so the tab must not call them after this object has been destroyed.
ChargesTab::ChargesTab(std::shared_ptr<Markup::CollectionTab> tab) : m_tab(std::move(tab)) {
    if (!m_tab) throw vt::ArgumentNullException("tab");
    m_tab->OptionRows = [this](const Markup::RecordFormCollectionColumn& column) -> std::optional<std::vector<LookupRow>> {
        return OptionRows(column.Key);
    };
    m_tab->Derive = [](const Row& row, int32_t, const Markup::RecordFormCollectionColumn& column)
        -> std::optional<std::string> {
        // nullopt tells the tab that the column is not derived here. An amount that cannot be
        // worked out is still an answer, shown as a dash.
        if (column.Key != "amount") return std::nullopt;
        auto amount = Amount(row);
        return amount ? vt::ToString(*amount, "N2", vt::CultureInfo::InvariantCulture()) : std::string(Dash);
    };
    m_tab->RowRule = [this](const Row& row) { return RuleFor(row); };
}

// Builds the choices from the lists last given to Show. A key it does not know yields an empty
// list.
std::vector<LookupRow> ChargesTab::OptionRows(const std::string& key) const {
    std::vector<LookupRow> rows;
    if (key == "chargeCode")
        for (const auto& code : m_codes)
            rows.push_back(TextRow(code.Id, {{"code", code.Code}, {"name", code.Name}}));
    else if (key == "payeeId")
        for (const auto& payee : m_payees)
            rows.push_back(TextRow(payee.Id, {{"organizationId", payee.Id}, {"name", payee.Name}}));
    else if (key == "containerLineId")
        for (const auto& line : m_lines)
            rows.push_back(TextRow(line.Id, {{"containerLineId", line.Id},
                                            {"seq", std::to_string(line.Sequence)},
                                            {"size", line.Size},
                                            {"containerNumber", line.Number}}));
    return rows;
}

// Finds the contract rule for a row that has moved on or been invoiced; other rows get none. Moved
// is tested first, so a row that is both takes the movedTo rule. The contract's When text must
// start with the prefix, and the first match wins.
std::optional<Markup::RecordFormRowRule> ChargesTab::RuleFor(const Row& row) const {
    std::string prefix;
    if (!TextOf(row, "movedTo").empty()) prefix = "movedTo";
    else if (TextOf(row, "state") == "Invoiced") prefix = "state";
    else return std::nullopt;
    for (const auto& rule : m_tab->Contract().Rules)
        if (rule.When.starts_with(prefix)) return rule;
    return std::nullopt;
}

void ChargesTab::Show(std::vector<ChargeCodeSummary> codes, const std::vector<Charge>& charges,
                      const std::vector<Charge>& moved, std::vector<Choice> payees, std::vector<ContainerLine> lines) {
    // Stored before the rows are built, because rowOf looks up code names in m_codes and the tab's
    // hooks read these lists.
    m_codes = std::move(codes);
    m_payees = std::move(payees);
    m_lines = std::move(lines);
    auto rowOf = [this](const Charge& charge, std::optional<std::string> movedTo) {
        // The code's id is the fallback text, so a charge whose code is not among the choices
        // still shows something in its cell.
        std::string code = charge.ChargeCodeId;
        for (const auto& known : m_codes)
            if (known.Id == charge.ChargeCodeId) {
                code = known.Code;
                break;
            }
        // Keys starting with an underscore carry values that must survive editing: Lines reads
        // _id, _codeId and _provenance back so that a row keeps its identity and the origin of its
        // rate.
        Row row{{"_id", charge.Id},
                {"_codeId", charge.ChargeCodeId},
                {"chargeCode", code},
                {"description", charge.Description},
                {"qty", vt::ToString(charge.Qty, "", vt::CultureInfo::InvariantCulture())},
                {"unit", charge.Unit},
                {"rate", Fixed(charge.Rate)},
                {"state", charge.State == ChargeState::Invoiced ? "Invoiced" : "Pending"},
                {"invoiceId", charge.InvoiceId},
                {"direction", charge.Direction == ChargeDirection::Expense ? "expense" : "income"},
                {"payeeId", charge.PayeeId},
                {"scope", charge.Scope == ChargeScope::PerContainer ? "container" : "booking"},
                {"containerLineId", charge.ContainerLineId},
                {"_provenance", charge.Provenance}};
        // The key is set for moved charges alone. A non-empty movedTo is what later keeps a row
        // out of validation and rating.
        if (movedTo) row["movedTo"] = std::move(movedTo);
        return row;
    };
    std::vector<Row> rows;
    for (const auto& charge : charges)
        rows.push_back(rowOf(charge, std::nullopt));
    // Moved charges follow the record's own, so the indexes of the own rows at load match their
    // order in charges.
    for (const auto& charge : moved)
        rows.push_back(rowOf(charge, charge.OwnerRef));
    m_tab->Show(rows);
}

// The visible code decides first, so choosing another code changes the id. When the text matches
// no known code, the id stored at load is used, which keeps a charge whose code is no longer
// offered.
std::string ChargesTab::CodeIdOf(const Row& row) const {
    const std::string code = TextOf(row, "chargeCode");
    for (const auto& known : m_codes)
        if (known.Code == code) return known.Id;
    return TextOf(row, "_codeId");
}

// Asks the contract whether the tab has a scope column; Lines uses the answer to default a row
// whose scope is empty.
bool ChargesTab::ScopeByContainer() const {
    const auto& columns = m_tab->Contract().Columns;
    return std::any_of(columns.begin(), columns.end(), [](const auto& column) { return column.Key == "scope"; });
}

// Turns each row into one input line in the same order, moved rows included. Refused depends on
// that match between line index and row index, so no row may be skipped here.
std::vector<ChargeLineInput> ChargesTab::Lines() const {
    std::vector<ChargeLineInput> lines;
    const bool byContainer = ScopeByContainer();
    for (const auto& row : m_tab->Values()) {
        ChargeLineInput line;
        // A row without an id leaves line.Id unset, which keeps a newly added line distinct from a
        // stored one.
        if (auto id = TextOf(row, "_id"); !id.empty()) line.Id = id;
        line.ChargeCodeId = CodeIdOf(row);
        line.Description = TextOf(row, "description");
        // A blank description takes the name of the code, provided the visible code is the one
        // that gave the id. An id that came from the _codeId fallback does not fill it in.
        if (line.Description.empty())
            for (const auto& known : m_codes)
                if (known.Id == line.ChargeCodeId && known.Code == TextOf(row, "chargeCode")) {
                    line.Description = known.Name;
                    break;
                }
        // A blank or unreadable quantity becomes 0, while a rate in that state becomes -1 below.
        // That keeps a missing rate apart from a rate of 0 that was actually typed.
        line.Qty = Number(TextOf(row, "qty")).value_or(vt::Decimal(0));
        line.Unit = TextOf(row, "unit");
        line.Rate = Number(TextOf(row, "rate")).value_or(vt::Decimal(-1));
        line.Direction = TextOf(row, "direction") == "expense" ? ChargeDirection::Expense : ChargeDirection::Income;
        line.PayeeId = TextOf(row, "payeeId");
        const std::string scope = TextOf(row, "scope");
        // An explicit scope wins. A row with no scope counts as per container where the tab has a
        // scope column, and as a header charge where it has none.
        line.Scope = scope == "container"  ? ChargeScope::PerContainer
                     : scope == "booking" ? ChargeScope::Header
                     : byContainer        ? ChargeScope::PerContainer
                                          : ChargeScope::Header;
        line.ContainerLineId = TextOf(row, "containerLineId");
        if (auto provenance = TextOf(row, "_provenance"); !provenance.empty()) line.Provenance = provenance;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<ChargesTab::CellFault> ChargesTab::Refused() const {
    // A line that moved on to an order is that order's, read-only here: only the record's own lines are
    // asked, and the first refused one is named by its row.
    const auto all = Lines();
    const auto& rows = m_tab->Values();
    std::vector<ChargeLineInput> lines;
    std::vector<size_t> rowOf;
    // rowOf remembers the tab row behind each line that is checked, because leaving out moved rows
    // shifts the indexes.
    for (size_t i = 0; i < all.size(); ++i)
        if (i >= rows.size() || TextOf(rows[i], "movedTo").empty()) {
            lines.push_back(all[i]);
            rowOf.push_back(i);
        }
    auto fault = ChargeRules::Fault(lines);
    if (!fault) return std::nullopt;
    fault->Line = rowOf[fault->Line];
    const char* column = "chargeCode";
    switch (fault->Part) {
    case ChargeRules::LinePart::Code: column = "chargeCode"; break;
    case ChargeRules::LinePart::Quantity: column = "qty"; break;
    case ChargeRules::LinePart::Rate: column = "rate"; break;
    case ChargeRules::LinePart::Unit: column = "unit"; break;
    case ChargeRules::LinePart::Payee: {
        // Where the tab has no payee column (quotes, bookings) the line's direction is what can change.
        const auto& columns = m_tab->Contract().Columns;
        const bool payees = std::any_of(columns.begin(), columns.end(), [](const auto& each) { return each.Key == "payeeId"; });
        column = payees ? "payeeId" : "direction";
        break;
    }
    }
    return CellFault{static_cast<int32_t>(fault->Line), column, std::move(fault->Sentence)};
}

// Decides whether a row may be rated: income, still pending, not moved, and with no provenance or
// one starting with "Unrated". A row whose rate already has another origin is left alone, so
// rating again does not overwrite it.
bool ChargesTab::Unrated(const Row& row) {
    if (TextOf(row, "direction") == "expense") return false;
    const std::string state = TextOf(row, "state");
    // An empty state counts as pending, so a row just added in the tab can be rated before it has
    // been saved.
    if (!state.empty() && state != "Pending") return false;
    if (!TextOf(row, "movedTo").empty()) return false;
    const std::string provenance = TextOf(row, "_provenance");
    return provenance.empty() || provenance.starts_with("Unrated");
}

bool ChargesTab::HasUnrated() const {
    const auto& rows = m_tab->Values();
    return std::any_of(rows.begin(), rows.end(), Unrated);
}

// Needs both numbers: a quantity of 3 at a rate of 12.50 gives 37.50, while a blank in either
// gives nullopt, not 0.
std::optional<vt::Decimal> ChargesTab::Amount(const Row& row) {
    auto qty = Number(TextOf(row, "qty"));
    auto rate = Number(TextOf(row, "rate"));
    if (!qty || !rate) return std::nullopt;
    return *qty * *rate;
}

// ---- rating ----------------------------------------------------------------------------------------

void ChargesTab::WireRating(std::weak_ptr<Markup::RecordEditorPage> editor,
                            std::function<std::shared_ptr<IChargeRating>()> rating,
                            std::function<RatingContext()> context) {
    // Adapts an editor to the general overload below. Each callback locks the weak pointer when it
    // runs, so with the editor gone it does nothing or returns null.
    WireRating(
        std::move(rating), std::move(context),
        [editor](vt::Task<> task) {
            if (auto self = editor.lock()) self->Working.Raise(std::move(task));
        },
        [editor] {
            if (auto self = editor.lock()) {
                // The rates are put in by code, so the form is marked dirty explicitly, and Save
                // is refreshed afterwards.
                self->Form()->Frame()->ShowDirty(true);
                self->Form()->RefreshSave();
            }
        },
        [editor] {
            auto self = editor.lock();
            return self ? self->Frame() : nullptr;
        },
        [editor] {
            auto self = editor.lock();
            return self ? self->Scene() : nullptr;
        });
}

void ChargesTab::WireRating(std::function<std::shared_ptr<IChargeRating>()> rating, std::function<RatingContext()> context,
                            std::function<void(vt::Task<>)> working, std::function<void()> afterRate,
                            std::function<std::shared_ptr<FrameDispatcher>()> frame,
                            std::function<std::shared_ptr<UiScene>()> scene) {
    m_rating = std::move(rating);
    m_scene = std::move(scene);
    // Acts other than rating stay enabled. Rating needs a port at this moment and at least one
    // unrated row, so the button goes dead once everything has a rate.
    m_tab->HeaderActEnabled = [this](const Markup::RecordFormHeaderAct& act) {
        if (act.Act != RateAct && act.Label != RateAct) return true;
        return m_rating && m_rating() && HasUnrated();
    };
    m_tab->ActRequested.Add([this, context = std::move(context), working = std::move(working),
                             afterRate = std::move(afterRate), frame = std::move(frame)](const std::string& act, int32_t) {
        if (act != RateAct) return;
        auto port = m_rating ? m_rating() : nullptr;
        if (!port) return;
        // The tab outlives no editor and is kept by it; the task holds a non-owning alias to it.
        std::shared_ptr<ChargesTab> self(std::shared_ptr<ChargesTab>(), this);
        // The context is fetched at the time of the click, so a lane or customer changed since
        // wiring is the one that gets priced.
        auto task = RateAsync(self, port, context ? context() : RatingContext{}, afterRate, frame ? frame() : nullptr);
        if (working) working(std::move(task));
    });
    // Called after the hook is in place, so the button takes its proper state at once and not at
    // the next change.
    m_tab->RefreshHeaderActs();
}

// Lists the unrated rows that have a charge code. The key is the row's position as text, which
// Apply and ShowNextPick parse back, so rows must hold their places until the results are written.
std::vector<RatingInput> ChargesTab::RatingInputs(const std::string& defaultSize) const {
    std::vector<RatingInput> inputs;
    const auto& rows = m_tab->Values();
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (!Unrated(row)) continue;
        std::string codeId = CodeIdOf(row);
        if (codeId.empty()) continue;
        // The size of the row's container line wins over the default. A row with no container
        // line, or one whose line has an empty size, is priced at defaultSize.
        std::string size = defaultSize;
        const std::string lineId = TextOf(row, "containerLineId");
        for (const auto& line : m_lines)
            if (line.Id == lineId && !line.Size.empty()) {
                size = line.Size;
                break;
            }
        inputs.push_back({std::to_string(i), codeId, Number(TextOf(row, "qty")).value_or(vt::Decimal(0)), size});
    }
    return inputs;
}

// Sends the unrated lines out, writes the answers back and queues those that need a choice. The
// inputs are gathered before the first suspension, from the rows as they stood at the request.
vt::Task<> ChargesTab::RateAsync(std::shared_ptr<ChargesTab> self, std::shared_ptr<IChargeRating> rating,
                                 RatingContext context, std::function<void()> afterRate,
                                 std::shared_ptr<FrameDispatcher> frame) {
    vt::ReadOnlyList<RatingInput> inputs(self->RatingInputs(context.DefaultSize));
    auto rated = co_await rating->RateLinesAsync(context.LaneCode, context.CustomerOrganizationId, inputs);
    // The rating call may resume on another thread, so control returns to the frame before the
    // rows are changed.
    co_await FrameSwitchAwaitable(frame);
    // The results are applied, and the form marked changed, before anything is asked. A cancelled
    // pick therefore loses none of the other rates.
    self->Apply(rated);
    if (afterRate) afterRate();
    for (const auto& line : rated)
        if (line.NeedsPick()) self->m_picks.push_back(line);
    // Must be set before ShowNextPick, whose button handler calls it after a choice.
    self->m_afterPick = afterRate;
    self->ShowNextPick();
}

// Writes rated lines into their rows by position and leaves rows without a result untouched. A key
// that is not an integer makes the parse throw before any row is changed.
void ChargesTab::Apply(const vt::ReadOnlyList<RatedLine>& rated) {
    if (rated.IsNull()) throw vt::ArgumentNullException("rated");
    // The pointers refer into rated, which outlives the map. If two lines share a key, the later
    // one wins.
    std::map<int32_t, const RatedLine*> byPosition;
    for (const auto& line : rated)
        byPosition[vt::Int32::Parse(line.Key, vt::NumberStyles::Integer, vt::CultureInfo::InvariantCulture())] = &line;
    std::vector<Row> rows = m_tab->Values();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto found = byPosition.find(static_cast<int32_t>(i));
        if (found == byPosition.end()) continue;
        // Without a rate the cell keeps what it had, but the provenance is written in either case,
        // so the row records how the attempt ended.
        if (found->second->Rate) rows[i]["rate"] = Fixed(*found->second->Rate);
        rows[i]["_provenance"] = found->second->Provenance;
    }
    m_tab->Show(rows);
}

// Shows one dialog at a time: while m_pickDialog is set it returns at once, and the queue moves on
// when that dialog closes.
void ChargesTab::ShowNextPick() {
    if (m_pickDialog) return;
    std::optional<RatedLine> next;
    while (!m_picks.empty() && !next) {
        auto line = m_picks.front();
        m_picks.pop_front();
        // Lines with fewer than two candidates leave the queue without a dialog, since there is
        // nothing to choose between.
        if (line.Candidates.size() >= 2) next = std::move(line);
    }
    if (!next) return;
    const auto& rows = m_tab->Values();
    auto position = vt::Int32::Parse(next->Key, vt::NumberStyles::Integer, vt::CultureInfo::InvariantCulture());
    // The bounds check covers a row that no longer exists; the sentence then simply lacks the
    // code.
    std::string code = position >= 0 && size_t(position) < rows.size() ? TextOf(rows[size_t(position)], "chargeCode") : "";

    auto list = std::make_shared<ListView>();
    for (const auto& candidate : next->Candidates)
        list->Items().push_back(MakeViewItem(ChargeRules::Describe(candidate)));
    // The first candidate is preselected, so confirming straight away uses that one.
    list->SetSelectedIndex(0);

    auto dialog = std::make_shared<Dialog>();
    dialog->SetTitle("Pick a rate");
    dialog->SetWidth(420);
    // The list is 388 wide and as tall as its candidates, at most 240.
    dialog->SetContent(PickBody(Count(next->Candidates.Count()) + " rates price this " + code +
                                    " line. Pick the one to use; Cancel leaves it Unrated.",
                                list, 388));
    std::weak_ptr<Dialog> weak = dialog;
    auto cancel = ClosingButton(weak, "Cancel", ButtonVariant::Secondary);
    auto use = std::make_shared<Button>("Use this rate");
    use->SetVariant(ButtonVariant::Primary);
    // The handler copies the line, because next ends with this method. It holds the dialog weakly,
    // since the dialog owns the button and a strong reference would form a cycle that never frees.
    use->Clicked.Add([this, weak, list, line = *next] {
        const int32_t index = list->SelectedIndex();
        if (index >= 0 && size_t(index) < line.Candidates.size()) {
            // A list of one goes through the same Apply, so only this line's row changes. An index
            // out of range applies nothing, and the dialog still closes.
            Apply(vt::ReadOnlyList<RatedLine>({ChargeRules::Picked(line, line.Candidates[size_t(index)])}));
            if (m_afterPick) m_afterPick();
        }
        if (auto shown = weak.lock()) shown->Close();
    });
    dialog->Buttons().push_back(std::move(cancel));
    dialog->Buttons().push_back(std::move(use));
    dialog->SyncChildren();
    // Set before the dialog is shown, so a second call in the meantime meets the guard at the top.
    m_pickDialog = dialog;

    auto scene = m_tab->Scene();
    // The tab's own scene is preferred; the wired callback is the fallback when the tab has none.
    if (!scene && m_scene) scene = m_scene();
    if (scene)
        scene->ShowDialog(dialog, [this] {
            // Cleared first, because ShowNextPick would otherwise return at its guard and the
            // remaining picks would never appear.
            m_pickDialog.reset();
            ShowNextPick();
        });
}

} // namespace Vantrel::Ziverur::Presentation
