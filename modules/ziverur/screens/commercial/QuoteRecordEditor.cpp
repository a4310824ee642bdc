/*
 * Opens a quote's editor page over the quote ports, or passes the request to the fallback editor
 * when the queries, commands or transitions port is missing.
 */
#include "Ziverur/Application/QuoteRow.h"
#include "Ziverur/Presentation/QuoteEditorPage.h"
#include "Ziverur/Presentation/RecordEditors.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenQuote(const EditorRequest& request) {
    const auto& ports = Quotes;
    if (!ports.Queries || !ports.Commands || !ports.Transitions) return m_fallback->Open(request);
    auto page = QuoteEditorPage::Create(ports.Queries, RecordOf(request, &Application::QuoteRow::Quote),
                                        ports.Conversion, ports.Transitions, ports.Commands, *m_contracts);
    // Rating, like the conversion port above, is not part of the check, so the page may be handed
    // an empty one.
    page->SetRating(ports.Rating);
    page->SetInitialTab(request.Tab);
    return Opened(page);
}

} // namespace Vantrel::Ziverur::Presentation
