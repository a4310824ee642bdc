/*
 * Reads the message log through the store, either as a list or as a CSV export. Every path builds
 * its query with QueryFor, so an export asks for the same messages as the roster with the same
 * filter. The export goes to the caller's writer or to a file writer created here.
 */
#include "Communications/Application/Messages/MessageLogService.h"

#include "vt/exception.h"
#include "vt/text.h"

namespace Vantrel::Communications::Application::Messages {

MessageLogService::MessageLogService(std::shared_ptr<IMessageStore> store) : m_store(std::move(store)) {
    vt::ArgumentException::ThrowIfNull(m_store, "store");
}

MessageQuery MessageLogService::QueryFor(std::optional<MessageState> state,
                                         const std::optional<std::string>& search) {
    // The Take limit applies to exports as well, so a file holds no more than one such query
    // returns.
    MessageQuery query{.State = state, .Take = Take};
    // A search of blanks alone is sent as an empty text; an empty one as none.
    if (search && !search->empty()) query.Search = vt::text::Trim(*search);
    return query;
}

vt::Task<vt::ReadOnlyList<Message>> MessageLogService::RosterAsync(std::optional<MessageState> state,
                                                                   std::optional<std::string> search,
                                                                   vt::CancellationToken cancellation) {
    // The store's answer goes to the caller as it is; a null list is not checked here, while both
    // exports reject it.
    return m_store->ListAsync(QueryFor(state, search), std::move(cancellation));
}

vt::Task<int32_t> MessageLogService::ExportAsync(std::optional<MessageState> state,
                                                 std::optional<std::string> search,
                                                 std::shared_ptr<ITextWriter> writer,
                                                 vt::CancellationToken cancellation) {
    auto messages = co_await m_store->ListAsync(QueryFor(state, search), cancellation);
    co_return co_await MessageLogCsv::WriteAsync(std::move(messages), std::move(writer), cancellation);
}

vt::Task<int32_t> MessageLogService::ExportToFileAsync(std::optional<MessageState> state,
                                                       std::optional<std::string> search, std::string path,
                                                       vt::CancellationToken cancellation) {
    auto messages = co_await m_store->ListAsync(QueryFor(state, search), cancellation);
    // WriteAsync makes the same check, but only once a writer exists; checking here stops a null
    // list before the file writer is created.
    if (messages.IsNull()) throw vt::ArgumentNullException("messages");
    auto writer = std::make_shared<FileTextWriter>(std::move(path));
    // The writer is passed as a copy of the pointer, not moved, because Commit still needs it.
    const int32_t written = co_await MessageLogCsv::WriteAsync(std::move(messages), writer, cancellation);
    // Reached only after the header, all rows and the flush went through; an exception or a
    // cancellation on the way skips it.
    writer->Commit();
    co_return written;
}

} // namespace Vantrel::Communications::Application::Messages
