#include "Ziverur/Presentation/ContainerEditorPage.h"
#include "Ziverur/Presentation/EditorRequest.h"

#include "Entity/MainViewContract.h"
#include "Ziverur/Application/ContainerRules.h"
#include "Ziverur/Application/Lifecycle.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Presentation/ChargesTab.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Controls/DatePicker.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Controls/StatusBadge.h"
#include "Toolkit/Controls/TextBox.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/text.h"

#include <algorithm>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

namespace {

// The trading name, else the name.
std::string NameOf(const OrganizationSummary& organization) {
    return organization.TradingName && !organization.TradingName->empty() ? *organization.TradingName
                                                                          : organization.Name;
}

std::optional<std::string> IdOrNone(const std::string& id) {
    return id.empty() ? std::nullopt : std::optional<std::string>(id);
}

// A stored value the pick list does not offer (an older size code, a line or unit no longer listed)
// is offered as a row of its own, so the box shows it and a save keeps it instead of clearing it.
void Fill(const std::shared_ptr<LookupBox>& box, std::vector<LookupRow> rows, const std::string& stored = {}) {
    if (!box) return;
    const bool offered = stored.empty() || std::any_of(rows.begin(), rows.end(), [&](const LookupRow& row) {
                             return LookupBox::FieldOf(row, box->IdField()) == stored;
                         });
    if (!offered)
        rows.push_back(TextRow(stored, {{"code", stored}, {"name", stored}, {"unitId", stored}, {"num", stored},
                                        {"pool", std::string(Dash)}}));
    box->Rows() = std::move(rows);
    box->Sync();
}

std::vector<LookupRow> UnitRows(const vt::ReadOnlyList<EquipmentUnit>& units) {
    std::vector<LookupRow> rows;
    for (const auto& unit : units)
        rows.push_back(TextRow(unit.Num, {{"unitId", unit.Num}, {"num", unit.Num}, {"pool", unit.Pool}}));
    return rows;
}

} // namespace

ContainerEditorPage::ContainerEditorPage(std::shared_ptr<IContainerQueries> service, std::optional<Container> container,
                                         std::shared_ptr<IContainerTransitions> transitions,
                                         std::shared_ptr<IContainerCommands> saves)
    : m_service(std::move(service)), m_transitions(std::move(transitions)), m_saves(std::move(saves)),
      m_container(std::move(container)), m_consignee(Dash) {
    if (!m_saves)
        throw vt::ArgumentNullException("saves", "the container editor saves through IContainerCommands (AB#3895)");
    if (!m_transitions) throw vt::ArgumentNullException("transitions");
    if (!m_service) throw vt::ArgumentNullException("service");
    if (m_container) {
        m_status = m_container->Status;
        m_prior = m_container->PriorStatus;
    }

    SetRows({GridLength::Star(1)});
    SetColumns({GridLength::Star(1)});
    auto contract = Markup::RecordFormContract::Parse(std::optional<std::string>(ZiverurContracts::Read(FormFile)));
    m_form = Markup::RecordForm::Build(contract, !m_container.has_value());
    auto number = m_form->Field<TextBox>("num");
    if (!number) throw vt::InvalidOperationException(std::string(FormFile) + " has no text field 'num'.");
    if (m_container) number->SetIsEnabled(false);
    auto frame = m_form->Frame();
    auto list = Markup::MainViewContract::Parse(std::optional<std::string>(ZiverurContracts::Read("containers.view.json")));
    if (!list->Plural.empty()) frame->SetListCrumb(list->Plural);
    frame->SetRecordNoun("container");
    frame->ShowHeader(m_container ? m_container->Num : std::string(NewTitle), contract->Subline);
    Children().Add(frame->Root());
}

std::shared_ptr<ContainerEditorPage> ContainerEditorPage::Create(std::shared_ptr<IContainerQueries> service,
                                                                 std::optional<Container> container,
                                                                 std::shared_ptr<IContainerTransitions> transitions,
                                                                 std::shared_ptr<IContainerCommands> saves) {
    auto page = std::make_shared<ContainerEditorPage>(std::move(service), std::move(container), std::move(transitions),
                                                      std::move(saves));
    page->Wire();
    return page;
}

void ContainerEditorPage::Wire() {
    std::weak_ptr<ContainerEditorPage> weak = std::static_pointer_cast<ContainerEditorPage>(shared_from_this());
    auto frame = m_form->Frame();
    ShowStatus();
    m_form->TransitionRequested.Add([weak](const std::string& label) {
        if (auto self = weak.lock()) self->Working.Raise(self->MoveAsync(label));
    });
    if (auto badge = m_form->Badge())
        badge->TransitionRequested.Add([weak](const std::shared_ptr<StatusOption>& option) {
            auto self = weak.lock();
            if (self && option) self->Working.Raise(self->MoveAsync(option->Label()));
        });
    if (!m_container)
        m_form->Field<TextBox>("num")->TextChanged.Add([weak](auto&&...) {
            if (auto self = weak.lock()) self->NumberHint();
        });
    LeaveOnCancelAndBack(*frame, weak, [](const ContainerEditorPage& self) { return self.m_changed; });
    frame->SaveRequested.Add([weak] {
        if (auto self = weak.lock()) self->Working.Raise(self->SaveAsync());
    });
}

void ContainerEditorPage::Layout() {
    m_form->Frame()->ApplyWidth(Bounds().Width());
    Grid::Layout();
}

std::string ContainerEditorPage::Text(const std::string& key) const {
    auto box = m_form->Field<TextBox>(key);
    if (!box) throw vt::InvalidOperationException(std::string(FormFile) + " has no text field '" + key + "'.");
    return box->Text();
}

void ContainerEditorPage::NumberHint() {
    const auto& rule = m_form->Contract().SaveRule;
    if (!rule) return;
    m_form->Frame()->ShowFooter(*rule, !vt::text::Trim(Text("num")).empty());
}

void ContainerEditorPage::ShowRefusal(std::optional<std::string> refusal, bool canSave) {
    m_refusal = std::move(refusal);
    m_form->Frame()->ShowFooter(m_refusal.value_or(""), canSave);
}

// ---- status ------------------------------------------------------------------------------------------

StatusTone ContainerEditorPage::ToneOf(const std::string& label) {
    if (label == "Held" || label == "Past return-by") return StatusTone::Fail;
    if (label == "Returned") return StatusTone::Pass;
    if (label == "On vessel") return StatusTone::New;
    return StatusTone::Warn;
}

std::optional<ContainerStatus> ContainerEditorPage::StatusOf(const std::string& label) {
    for (auto status : vt::EnumValues<ContainerStatus>())
        if (Order::Label(status) == label) return status;
    return std::nullopt;
}

void ContainerEditorPage::ShowStatus() {
    auto badge = m_form->Badge();
    if (!badge) return;
    const std::string label = Order::Label(m_status);
    badge->SetCurrent(std::make_shared<StatusOption>(label, label, ToneOf(label)));
    badge->Transitions().clear();
    if (m_container)
        for (auto status : Lifecycle::PersonMoves(m_status, m_prior)) {
            const std::string move = Order::Label(status);
            badge->Transitions().push_back(std::make_shared<StatusOption>(move, move, ToneOf(move)));
        }
    badge->SetIsVisible(true);
}

// ---- reading the form --------------------------------------------------------------------------------

std::optional<vt::Decimal> ContainerEditorPage::PerDiemOf(const std::string& text) {
    std::string trimmed = vt::text::Trim(text);
    if (trimmed.empty()) trimmed = "0";
    auto value = vt::Decimal::TryParse(trimmed, vt::NumberStyles::Number, vt::CultureInfo::InvariantCulture());
    if (!value || *value < vt::Decimal()) return std::nullopt;
    return value;
}

Container ContainerEditorPage::Read(const vt::Decimal& perDiem) const {
    auto selected = [&](const char* key) {
        auto box = m_form->Field<LookupBox>(key);
        return box ? box->SelectedId().value_or("") : std::string();
    };
    auto date = [&](const char* key) -> std::optional<vt::DateOnly> {
        auto picker = m_form->Field<DatePicker>(key);
        return picker ? picker->SelectedDate() : std::nullopt;
    };
    Container box;
    box.Num = m_container ? m_container->Num : Text("num");
    box.Size = selected("size");
    box.SteamshipLineOrganizationId = selected("ssl");
    box.TerminalId = selected("terminal");
    box.Chassis = selected("chassisUnitId");
    box.Genset = selected("gensetUnitId");
    box.Mbl = Text("mbl");
    box.CustomerOrganizationId = m_container ? m_container->CustomerOrganizationId : std::string();
    box.LastFreeDay = date("lfd");
    box.ReturnBy = date("returnBy");
    box.PerDiem = perDiem;
    box.Status = m_status;
    // After a move the install holds the moved box: a save sends back its stamp and prior status, so it
    // is neither refused as stale nor undoes what the move recorded.
    if (const auto& stored = m_moved ? m_moved : m_container) {
        box.ChangedAt = stored->ChangedAt;
        box.PriorStatus = stored->PriorStatus;
        box.OutGatedOn = stored->OutGatedOn;
    }
    return box;
}

// ---- load, save, move --------------------------------------------------------------------------------

vt::Task<> ContainerEditorPage::LoadAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<ContainerEditorPage>(shared_from_this());
    std::exception_ptr failure;
    std::string sentence;
    try {
        co_await LoadRecordAsync(token);
    } catch (const vt::OperationCanceledException&) {
        throw;
    } catch (const vt::Exception&) {
        failure = std::current_exception();
        sentence = Unreachable::Sentence(failure);
    }
    if (!failure) co_return;
    // Nothing was filled: the footer says why and Save stays off, so an empty form is never saved
    // over the container; the task still fails, for the background-work tracker to report.
    co_await FrameSwitchAwaitable(self->m_frame);
    self->m_loadFailed = true;
    self->ShowRefusal("The container could not be loaded: " + sentence, false);
    std::rethrow_exception(failure);
}

vt::Task<> ContainerEditorPage::LoadRecordAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<ContainerEditorPage>(shared_from_this());
    auto lines = co_await m_service->LineChoicesAsync(token);
    vt::ReadOnlyList<OrganizationSummary> customers;
    try {
        customers = co_await m_service->CustomerChoicesAsync(token);
    } catch (const AccountingNotComposedException&) {
        // Without accounting the consignee shows its id.
    }
    std::optional<std::string> consigneeId;
    if (m_container) {
        const Container opened = *m_container;
        consigneeId = co_await m_service->ConsigneeOfAsync(opened, token);
    }
    auto chassis = co_await m_service->UnitChoicesAsync(false, token);
    auto gensets = co_await m_service->UnitChoicesAsync(true, token);
    auto terminals = co_await m_service->TerminalChoicesAsync(token);
    co_await FrameSwitchAwaitable(m_frame);

    std::vector<LookupRow> sizes;
    for (const auto& size : ContainerRules::Sizes())
        sizes.push_back(TextRow(size, {{"code", size}, {"name", size}}));
    const Container stored = m_container.value_or(Container{});
    Fill(m_form->Field<LookupBox>("size"), std::move(sizes), stored.Size);
    std::vector<LookupRow> lineRows;
    for (const auto& line : lines)
        lineRows.push_back(TextRow(line.OrganizationId, {{"name", line.Name}}));
    Fill(m_form->Field<LookupBox>("ssl"), std::move(lineRows), stored.SteamshipLineOrganizationId);
    Fill(m_form->Field<LookupBox>("chassisUnitId"), UnitRows(chassis), stored.Chassis);
    Fill(m_form->Field<LookupBox>("gensetUnitId"), UnitRows(gensets), stored.Genset);
    std::vector<LookupRow> terminalRows;
    for (const auto& terminal : terminals)
        terminalRows.push_back(TextRow(terminal.Id, {{"name", terminal.Name}}));
    Fill(m_form->Field<LookupBox>("terminal"), std::move(terminalRows), stored.TerminalId);

    const std::string id = consigneeId.value_or("");
    m_consignee = Dash;
    if (!id.empty()) {
        m_consignee = id;
        for (const auto& customer : customers)
            if (customer.Id == id) {
                m_consignee = NameOf(customer);
                break;
            }
    }

    const Container& shown = stored;
    const bool isNew = !m_container;
    m_form->Frame()->LoadRecord([&] {
        m_form->SetValue("num", isNew ? std::string() : shown.Num);
        m_form->SetValue("mbl", isNew ? std::string() : shown.Mbl);
        m_form->SetValue("size", isNew ? std::nullopt : IdOrNone(shown.Size));
        m_form->SetValue("ssl", isNew ? std::nullopt : IdOrNone(shown.SteamshipLineOrganizationId));
        m_form->SetValue("terminal", isNew ? std::nullopt : IdOrNone(shown.TerminalId));
        m_form->SetValue("chassisUnitId", isNew ? std::nullopt : IdOrNone(shown.Chassis));
        m_form->SetValue("gensetUnitId", isNew ? std::nullopt : IdOrNone(shown.Genset));
        m_form->SetValue("consigneeId", m_consignee);
        if (auto lfd = m_form->Field<DatePicker>("lfd")) lfd->SetSelectedDate(isNew ? std::nullopt : shown.LastFreeDay);
        if (auto returnBy = m_form->Field<DatePicker>("returnBy"))
            returnBy->SetSelectedDate(isNew ? std::nullopt : shown.ReturnBy);
        m_form->SetValue("perdiem", isNew ? std::string()
                                          : vt::ToString(shown.PerDiem, "0.00", vt::CultureInfo::InvariantCulture()));
    });
    m_form->RefreshSave();
    (void)self;
}

vt::Task<> ContainerEditorPage::SaveAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<ContainerEditorPage>(shared_from_this());
    if (m_loadFailed) {
        ShowRefusal(m_refusal, false);
        co_return;
    }
    auto perDiem = PerDiemOf(Text("perdiem"));
    if (!perDiem) {
        ShowRefusal(std::string(PerDiemRefusal), true);
        co_return;
    }
    const Container box = Read(*perDiem);
    const bool create = !m_container;
    auto saved = co_await m_saves->SaveAsync(box, create, token);
    co_await FrameSwitchAwaitable(m_frame);
    if (saved.Container) {
        m_refusal.reset();
        m_form->Frame()->MarkSaved();
        Closed.Raise(true);
        co_return;
    }
    // Nothing was stored: the footer says why, no saved word shows, and the input stays unsaved.
    m_form->Frame()->MarkSaveFailed();
    ShowRefusal(saved.Refusal.value_or(""), true);
}

vt::Task<> ContainerEditorPage::MoveAsync(std::string label, vt::CancellationToken token) {
    auto self = std::static_pointer_cast<ContainerEditorPage>(shared_from_this());
    if (!m_container) co_return;
    auto target = StatusOf(label);
    if (!target) co_return;
    const std::string num = m_container->Num;
    const ContainerStatus to = *target;
    auto result = co_await m_transitions->TransitionAsync(num, to, token);
    co_await FrameSwitchAwaitable(m_frame);
    if (result.Refusal || !result.Container) {
        ShowRefusal(result.Refusal.value_or(""), true);
        co_return;
    }
    m_status = result.Container->Status;
    m_prior = result.Container->PriorStatus;
    m_moved = result.Container;
    m_changed = true;
    ShowRefusal(std::nullopt, true);
    ShowStatus();
}

} // namespace Vantrel::Ziverur::Presentation
