#include "DataFactory/Presentation/Monitoring/RunDetailPage.h"

#include "DataFactory/Presentation/Pipelines/PipelinesPage.h"

#include "Toolkit/Core/LabelOf.h"
#include "Toolkit/Core/StackPanel.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/exception.h"
#include "vt/format.h"

#include <cmath>

namespace Vantrel::DataFactory::Presentation::Monitoring {

using namespace Application;

namespace {

constexpr const char* Dash = "\u2014";

std::shared_ptr<Label> SectionTitle(std::string text) {
    auto title = LabelOf(TextRole::Heading, std::move(text));
    title->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 18));
    return title;
}

std::shared_ptr<Card> CardOf(std::vector<std::shared_ptr<UiElement>> children) {
    auto stack = std::make_shared<StackPanel>();
    stack->SetOrientation(Orientation::Vertical);
    stack->SetSpacing(8);
    stack->SetStretchCross(true);
    for (auto& child : children)
        stack->Children().Add(std::move(child));
    auto card = std::make_shared<Card>();
    card->Children().Add(stack);
    return card;
}

// What a card's content needs: its stack's shown children one under the other, and the card's padding.
float ContentHeight(const Card& card) {
    float height = 0;
    for (const auto& child : card.Children()) {
        const auto* stack = dynamic_cast<const StackPanel*>(child.get());
        if (!stack) continue;
        int32_t shown = 0;
        for (const auto& item : stack->Children()) {
            if (!item->IsVisible()) continue;
            height += item->SizeRequest().Height;
            ++shown;
        }
        if (shown > 1) height += stack->Spacing() * static_cast<float>(shown - 1);
    }
    return height + 2 * card.PaddingY().value_or(card.Padding());
}

// Each card asks for its content's height: in one column the cards stand in rows as tall as they ask
// for, or the second would be drawn over the first; side by side they share a row as tall as the taller.
void AskContentHeight(Card& card) {
    const float height = ContentHeight(card);
    if (std::fabs(card.SizeRequest().Height - height) >= 0.5f)
        card.SetBounds(Gfx::Rect::FromXYWH(0, 0, card.SizeRequest().Width, height));
}

std::shared_ptr<KeyValueGrid::Row> Fact(std::string key, std::string value) {
    return std::make_shared<KeyValueGrid::Row>(
        KeyValueGrid::Row{.KeyText = std::move(key), .ValueText = std::move(value)});
}

std::string When(const vt::DateTimeOffset& at) {
    return vt::ToString(at, "dd MMM HH:mm");
}

} // namespace

std::string RunDetailPage::DurationText(const std::optional<vt::TimeSpan>& duration) {
    return Pipelines::PipelinesPage::DurationText(duration);
}

RunDetailPage::RunDetailPage(std::shared_ptr<Markup::ControlRegistry> controls) {
    SetRows({GridLength::Star()});
    SetColumns({GridLength::Star()});

    m_facts = std::make_shared<KeyValueGrid>();
    m_facts->SetIsReadOnly(true);
    m_stopLine = std::make_shared<TextBlock>();
    m_stopLine->SetFontSize(12.5f);
    m_stopLine->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 18));
    m_failureBar = std::make_shared<InfoBar>();
    m_failureBar->SetSeverity(InfoBarSeverity::Error);
    m_failureBar->SetTitle("This run failed");
    m_failureBar->SetWrapMessage(true);
    m_failureBar->SetIsClosable(false);
    m_failureBar->SetIsOpen(false);
    m_failureBar->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, 34));
    m_failureCard = CardOf({SectionTitle("Failure"), m_stopLine, m_failureBar});

    m_body = std::make_shared<Grid>();
    m_body->SetColumns({GridLength::Star(), GridLength::Star(), GridLength::Star()});
    m_body->SetRows({GridLength::Star()});
    m_body->SetColumnSpacing(12);
    m_body->SetRowSpacing(12);
    m_runCard = CardOf({SectionTitle("Run"), m_facts});
    m_body->Add(m_runCard, 0, 0);
    m_body->Add(m_failureCard, 0, 1);

    m_frame = Markup::RecordFormFrame::Build(m_body, controls.get());
    m_frame->ShowTabs({"Run"});
    m_frame->ReadOnly();
    m_frame->ShowFooter("A run is a record of what happened \u2014 it cannot be edited.", false);
    Add(m_frame->Root(), 0, 0);
    Keep(m_frame->BackRequested.Subscribe([this] { BackRequested.Raise(); }));
    Keep(m_frame->CommandInvoked.Subscribe([this](const std::string& name) { OnCommand(name); }));
    m_failureCard->SetIsVisible(false);
}

void RunDetailPage::Show(const RunSummary* run) {
    if (!run) throw vt::ArgumentNullException("run");
    m_run = *run;
    m_rerunPending = false;
    const auto& r = *m_run;
    const std::string state(vt::EnumName(r.State));
    m_frame->ShowCrumbs({"Monitoring", "Runs", r.PipelineId});
    m_frame->ShowHeader(r.Id, r.PipelineId, state);

    const bool failed = r.State == RunState::Failed;
    m_stopLine->SetText(failed ? "Stopped at activity " + std::to_string(int64_t{r.ActivitiesDone} + 1) +
                                     " of " + std::to_string(r.ActivitiesTotal)
                               : std::string());
    m_failureBar->SetIsOpen(failed);
    m_failureBar->SetMessage(r.Error.value_or(""));
    m_failureCard->SetIsVisible(failed);

    const auto duration = r.Duration();
    m_facts->SetRows(
        {Fact("Pipeline", r.PipelineId), Fact("State", state), Fact("Started", When(r.Started)),
         Fact("Ended", r.Ended ? When(*r.Ended) : std::string(Dash)),
         Fact("Duration", duration ? DurationText(duration) : std::string("still running")),
         Fact("Rows moved", vt::ToString(r.RowsMoved, "N0", vt::CultureInfo::CurrentCulture())),
         Fact("Activities", std::to_string(r.ActivitiesDone) + " of " + std::to_string(r.ActivitiesTotal))});
    m_facts->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, KeyValueGrid::RowHeight * m_facts->Rows().size()));
    ShowCommands();
    Layout();
}

void RunDetailPage::EndRerun() {
    if (!m_rerunPending) return;
    m_rerunPending = false;
    ShowCommands();
}

void RunDetailPage::ShowCommands() {
    m_commands.clear();
    if (m_run && m_run->State == RunState::Failed)
        m_commands.push_back({"rerun", "Re-run from failed", !m_rerunPending});
    m_commands.push_back({"logs", "Logs", true});
    m_frame->SetCommands("header", m_commands);
}

void RunDetailPage::OnCommand(const std::string& name) {
    if (!m_run) return;
    if (name == "rerun") {
        // A second press before the install answers would start a second re-run of the same failure.
        if (m_run->State != RunState::Failed || m_rerunPending) return;
        m_rerunPending = true;
        ShowCommands();
        RerunRequested.Raise(*m_run);
    } else if (name == "logs") {
        LogsRequested.Raise(*m_run);
    }
}

void RunDetailPage::Layout() {
    // The frame's columns must fit the page itself: the width the shell tells may be wider than the room
    // the page was given (its rail's column, or a strip beside it), and a frame laid out for it runs past
    // the window's edge with its header's commands.
    m_frame->ApplyWidth(Bounds().Width());
    AskContentHeight(*m_runCard);
    AskContentHeight(*m_failureCard);
    Grid::Layout();
    // The error wraps, so the bar asks for the height its message needs at the width it got.
    const float wanted = m_failureBar->MeasuredHeight(m_failureBar->Bounds().Width());
    if (m_failureCard->IsVisible() && wanted != m_failureBar->Bounds().Height()) {
        m_failureBar->SetBounds(Gfx::Rect::FromXYWH(0, 0, 0, wanted));
        m_failureCard->Layout();
        AskContentHeight(*m_failureCard);
        RequestFrame();
    }
}

} // namespace Vantrel::DataFactory::Presentation::Monitoring
