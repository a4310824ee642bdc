#include "Communications/Presentation/MessageLog/MessageLogPage.h"

#include "Communications/Presentation/Shared/BladeContent.h"
#include "Communications/Presentation/Shared/StatusDot.h"

#include "Communications/Presentation/Shared/ListColumns.h"
#include "Markup/Entity/GridRows.h"
#include "Markup/Entity/MainViewFrame.h"
#include "Toolkit/Controls/Toast.h"
#include "Toolkit/Core/UiScene.h"
#include "Toolkit/Views/ViewItem.h"

#include "vt/culture.h"
#include "vt/enum.h"
#include "vt/format.h"

#include <cmath>

namespace Vantrel::Communications::Presentation::MessageLog {

using Application::Messages::Message;
using Application::Messages::MessageDetail;
using Application::Messages::MessageState;

namespace {

const std::vector<std::string> FilterNames = {"All", "Delivered", "Queued", "Bounced", "Failed"};

std::string Grouped(int64_t value) {
    return vt::ToString(value, "N0", vt::CultureInfo::CurrentCulture());
}

std::string Milliseconds(vt::TimeSpan span) {
    return Grouped(static_cast<int64_t>(std::trunc(span.TotalMilliseconds()))) + " ms";
}

} // namespace

MessageLogPage::MessageLogPage(std::shared_ptr<Markup::ControlRegistry> controls)
    : GridListPage(std::move(controls), nullptr, false) {
    m_search = std::make_shared<SearchBox>();
    m_filter = std::make_shared<SegmentedControl>();
    m_filter->Items() = FilterNames;
    m_filter->SetSelectedIndex(0);
    auto toolbar = std::make_shared<Grid>();
    // One row of controls as tall as the list pages' filter strips.
    toolbar->SetRows({GridLength::Pixel(28)});
    toolbar->SetColumns({GridLength::Pixel(220), GridLength::Star(), GridLength::Pixel(300)});
    toolbar->Add(m_search, 0, 0);
    toolbar->Add(m_filter, 0, 2);

    auto& columns = m_grid->Columns();
    columns.push_back(Shared::ListColumns::Text<Message>(
        "time", "Time", GridLength::Pixel(84), [](const Message& m) { return TimeText(m.AcceptedAt); }));
    columns.push_back(Shared::ListColumns::Text<Message>("module", "Module", GridLength::Pixel(110),
                                                         [](const Message& m) { return m.Module; }));
    columns.push_back(Shared::ListColumns::Text<Message>("recipient", "Recipient", GridLength::Pixel(230),
                                                         [](const Message& m) { return m.To.Address; }));
    columns.push_back(Shared::ListColumns::Text<Message>("channel", "Channel", GridLength::Pixel(90),
                                                         [](const Message& m) { return m.ChannelId; }));
    auto status =
        Shared::ListColumns::Text<Message>("status", "Status", GridLength::Pixel(110), [](const Message& m) {
            return std::string(vt::EnumName(m.State));
        });
    status->CellTemplate = Shared::StatusDot::Cell([](const ViewItem& item) {
        const auto* message = Markup::RecordOf<Message>(item);
        if (!message) return std::pair<int32_t, std::string>(3, std::string());
        return std::pair<int32_t, std::string>(Shared::StatusDot::ToneFor(message->State),
                                               std::string(vt::EnumName(message->State)));
    });
    columns.push_back(status);
    columns.push_back(
        Shared::ListColumns::Text<Message>("latency", "Latency", GridLength::Pixel(80), LatencyText));
    columns.push_back(Shared::ListColumns::Text<Message>("subject", "Subject", GridLength::Star(),
                                                         [](const Message& m) { return m.Subject; }));

    m_foot->SetSelectedNoun("selected");

    BuildFrameWithEmptyText(toolbar);
    m_frame->ShowCommands({{"export", "Export", true}});
    m_frame->HidePrimary();

    m_filter->SelectionChanged.Add([this](int32_t) {
        if (!m_clearing) FilterChanged.Raise(FilterState());
    });
    m_search->SearchRequested.Add([this](const std::string& text) { SearchRequested.Raise(text); });
    m_grid->SelectionChanged.Add([this](const ViewItem& item) {
        if (const auto* message = Markup::RecordOf<Message>(item)) SelectionChanged.Raise(*message);
    });
    m_frame->CommandInvoked.Add([this](const std::string& name) { Act(name); });
    m_frame->ActionInvoked.Add([this](const std::string& name) { Act(name); });
    Show({}, 0);
    Select(std::nullopt);
}

std::optional<MessageState> MessageLogPage::FilterState() const {
    const int32_t index = m_filter->SelectedIndex();
    if (index <= 0 || index >= static_cast<int32_t>(FilterNames.size())) return std::nullopt;
    return vt::EnumParse<MessageState>(FilterNames[static_cast<size_t>(index)], false);
}

std::string MessageLogPage::SearchText() const {
    return m_search->Text();
}

void MessageLogPage::Show(const std::vector<Message>& messages, int64_t total) {
    m_rows = messages;
    m_total = total;
    // Read again, the rows keep the selection and the ticks on the records they were on.
    Markup::ReplaceRows<Message>(*m_grid, m_rows);
    const auto rows = static_cast<int64_t>(m_rows.size());
    m_frame->ShowHeader("Message log", total == rows
                                           ? Grouped(total) + " in this window"
                                           : Grouped(rows) + " of " + Grouped(total) + " in this window");
    m_frame->HidePrimary();
    m_foot->SetText(Grouped(total) + " accepted, all time");
    ShowEmptyText(rows, total != 0
                            ? "No message in this window matches. Widen the filter or clear the search."
                            : "Nothing has been sent yet.");
    if (m_detail) {
        bool listed = false;
        for (const auto& message : m_rows)
            listed = listed || message.Id == m_detail->Message.Id;
        if (!listed) Select(std::nullopt);
    }
}

void MessageLogPage::Select(const std::optional<MessageDetail>& detail) {
    m_detail = detail;
    if (!detail) {
        m_frame->ShowBlade("No message selected", std::string(),
                           std::string("Click a row to read its delivery record."));
        m_frame->ShowSections(std::vector<Markup::BladeSection>{});
        m_frame->ShowActions(std::vector<Markup::MainViewFrame::Command>{});
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    const auto& m = detail->Message;
    m_frame->ShowBlade(m.Subject.empty() ? m.To.Address : m.Subject, std::string(vt::EnumName(m.State)),
                       m.To.Address + " \u00b7 " + m.Module + " \u00b7 " + TimeText(m.AcceptedAt));
    std::vector<std::pair<std::string, std::string>> sections;
    for (const auto& fact : detail->Facts())
        sections.emplace_back(fact.Label, fact.Value);
    for (const auto& attempt : detail->Attempts)
        sections.emplace_back("Attempt " +
                                  vt::ToString(attempt.Number, "D", vt::CultureInfo::CurrentCulture()),
                              std::string(vt::EnumName(attempt.Outcome)) + " \u00b7 " + TimeText(attempt.At) +
                                  " \u00b7 " + Milliseconds(attempt.Latency));
    m_frame->ShowSections(Shared::BladeContent::Sections("Delivery", sections, std::string("Response"),
                                                         m.LastResponse && !m.LastResponse->empty()
                                                             ? *m.LastResponse
                                                             : std::string("(the transport said nothing)")));
    const auto note = detail->StateNote();
    if (note)
        m_frame->ShowNotice(std::nullopt, note, InfoBarSeverity::Info);
    else
        m_frame->ShowNotice(std::nullopt, std::nullopt, std::nullopt);
    const auto resend = detail->ResendState();
    m_frame->ShowActions(std::vector<Markup::MainViewFrame::RuledCommand>{{"resend", "Resend", resend.Refusal,
                                                                           resend.Allowed}},
                         std::vector<Markup::MainViewFrame::Command>{});
}

bool MessageLogPage::Reveal(const std::string& id) {
    for (const auto& item : m_grid->Items())
        if (const auto* message = Markup::RecordOf<Message>(item); message && message->Id == id) {
            m_grid->SetSelectedItem(item);
            return true;
        }
    return false;
}

void MessageLogPage::ClearQuery() {
    m_clearing = true;
    try {
        m_filter->SetSelectedIndex(0);
        m_search->SetText("");
    } catch (...) {
        m_clearing = false;
        throw;
    }
    m_clearing = false;
}

void MessageLogPage::ShowResendNotice(const std::optional<std::string>& text) {
    if (!text || text->empty()) return;
    m_frame->ShowNotice(std::nullopt, text, InfoBarSeverity::Warning);
}

void MessageLogPage::ShowQueuedToast() {
    m_lastToast = "Back on the queue";
    if (auto scene = Scene()) Toast::ShowFor(shared_from_this(), scene, m_lastToast, 4, InfoBarSeverity::Success);
}

void MessageLogPage::ShowExportNotice(const std::string& text, bool isError) {
    m_lastNotice = text;
    m_frame->ShowNotice(std::nullopt, text, isError ? InfoBarSeverity::Error : InfoBarSeverity::Success);
}

void MessageLogPage::Act(const std::string& name) {
    if (name == "export")
        ExportRequested.Raise();
    else if (name == "resend" && m_detail)
        ResendRequested.Raise(m_detail->Message);
}

std::string MessageLogPage::LatencyText(const Message& message) {
    const auto latency = message.Latency();
    return latency ? Milliseconds(*latency) : std::string("\u2014");
}

std::string MessageLogPage::TimeText(const vt::DateTimeOffset& at) {
    return vt::ToString(at.ToLocalTime(), "HH:mm:ss", vt::CultureInfo::CurrentCulture());
}

} // namespace Vantrel::Communications::Presentation::MessageLog
