#pragma once

// The messages the install accepted in the current window, filtered by state and searched by text,
// with one message's delivery record (facts, every attempt, the transport's last response and a
// resend action) in the blade and the export command in the header. The module runs the queries,
// the resend and the export and calls back with the results.

#include "Communications/Application/Messages/Message.h"
#include "Communications/Application/Messages/MessageDetail.h"
#include "Markup/Entity/GridListPage.h"

#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Controls/SegmentedControl.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Communications::Presentation::MessageLog {

class MessageLogPage final : public Markup::GridListPage {
public:
    using Message = Application::Messages::Message;
    using MessageDetail = Application::Messages::MessageDetail;
    using MessageState = Application::Messages::MessageState;

    explicit MessageLogPage(std::shared_ptr<Markup::ControlRegistry> controls);

    std::optional<MessageState> FilterState() const;
    std::string SearchText() const;

    void Show(const std::vector<Message>& messages, int64_t total);
    void Select(const std::optional<MessageDetail>& detail);
    bool Reveal(const std::string& id);
    void ClearQuery();
    void ShowResendNotice(const std::optional<std::string>& text);
    void ShowQueuedToast();
    void ShowExportNotice(const std::string& text, bool isError);
    // Runs a header command or blade action by name ("export", "resend").
    void Act(const std::string& name);

    static std::string LatencyText(const Message& message);
    static std::string TimeText(const vt::DateTimeOffset& at);

    vt::Event<std::optional<MessageState>> FilterChanged;
    vt::Event<std::string> SearchRequested;
    vt::Event<Message> SelectionChanged;
    vt::Event<Message> ResendRequested;
    vt::Event<> ExportRequested;

    const std::vector<Message>& Rows() const { return m_rows; }
    const std::optional<MessageDetail>& Detail() const { return m_detail; }
    const std::string& LastNotice() const { return m_lastNotice; }
    void SetLastNotice(std::string value) { m_lastNotice = std::move(value); }
    const std::string& LastToast() const { return m_lastToast; }
    const std::shared_ptr<SegmentedControl>& Filter() const { return m_filter; }
    const std::shared_ptr<SearchBox>& Search() const { return m_search; }
    const std::shared_ptr<DataGrid>& List() const { return m_grid; }

private:
    std::shared_ptr<SegmentedControl> m_filter;
    std::shared_ptr<SearchBox> m_search;
    std::vector<Message> m_rows;
    int64_t m_total = 0;
    std::optional<MessageDetail> m_detail;
    std::string m_lastNotice;
    std::string m_lastToast;
    bool m_clearing = false;
};

} // namespace Vantrel::Communications::Presentation::MessageLog
