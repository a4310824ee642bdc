#include "Ziverur/Application/Rates.h"
#include "Ziverur/Presentation/RateEditorPage.h"
#include "Ziverur/Presentation/RecordEditors.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenRate(const EditorRequest& request) {
    if (!Rates.Queries || !Rates.Commands) return m_fallback->Open(request);
    // A new rate asked for from a tariff names that tariff as the request's reference.
    auto rate = RecordOf(request, &Application::RateRow::Rate);
    std::optional<std::string> preset;
    if (!rate && !request.Reference.empty()) preset = request.Reference;
    return Opened(RateEditorPage::Create(Rates.Queries, std::move(rate), std::move(preset), Rates.Commands,
                                         *m_contracts));
}

} // namespace Vantrel::Ziverur::Presentation
