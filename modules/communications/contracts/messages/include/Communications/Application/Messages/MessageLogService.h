#pragma once

// The message log: the install's most recent messages under a state filter and a search, and their
// export as CSV.

#include "Communications/Application/Messages/CommunicationsPorts.h"
#include "Communications/Application/Messages/MessageLogCsv.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Communications::Application::Messages {

class MessageLogService final {
public:
    static constexpr std::string_view FullName =
        "Vantrel.Communications.Application.Messages.MessageLogService";
    // The most messages the log shows and exports.
    static constexpr int32_t Take = 200;

    // A missing store throws ArgumentNullException ("store").
    explicit MessageLogService(std::shared_ptr<IMessageStore> store);

    // The store's answer to: this state, no module, the search trimmed (none when absent or empty),
    // at most 200.
    vt::Task<vt::ReadOnlyList<Message>> RosterAsync(std::optional<MessageState> state,
                                                    std::optional<std::string> search,
                                                    vt::CancellationToken cancellation = {});
    // Fetches as RosterAsync does, then writes the rows to the open writer; returns the rows written.
    // Nothing is written when the fetch fails.
    vt::Task<int32_t> ExportAsync(std::optional<MessageState> state, std::optional<std::string> search,
                                  std::shared_ptr<ITextWriter> writer,
                                  vt::CancellationToken cancellation = {});
    // Fetches first, then writes a temporary file beside `path` and moves it over `path`: a failed
    // fetch or write leaves an existing file as it was.
    vt::Task<int32_t> ExportToFileAsync(std::optional<MessageState> state, std::optional<std::string> search,
                                        std::string path, vt::CancellationToken cancellation = {});

    // The count of a roster for its header: "200+" when the roster is full, since the install may hold
    // more.
    static std::string CountText(int32_t rows) { return Messages::CountText(rows, Take); }

    // The query RosterAsync sends.
    static MessageQuery QueryFor(std::optional<MessageState> state, const std::optional<std::string>& search);

private:
    std::shared_ptr<IMessageStore> m_store;
};

} // namespace Vantrel::Communications::Application::Messages
