#include "Ziverur/Application/Tariffs.h"
#include "Ziverur/Presentation/RecordEditors.h"
#include "Ziverur/Presentation/TariffEditorPage.h"

namespace Vantrel::Ziverur::Presentation {

std::shared_ptr<IRecordEditor> ZiverurRecordEditors::OpenTariff(const EditorRequest& request) {
    if (!Tariffs.Queries || !Tariffs.Commands) return m_fallback->Open(request);
    auto page = TariffEditorPage::Create(Tariffs.Queries, RecordOf(request, &Application::TariffRow::Tariff),
                                         Tariffs.Commands, *m_contracts);
    // A new rate under the tariff opens in the tariff editor's place and comes back to it.
    std::weak_ptr<TariffEditorPage> weak = page;
    page->NewRateRequested.Add([this, weak](const Application::Tariff& tariff) {
        auto back = weak.lock();
        if (!back || !Show) return;
        auto rate = Open(EditorRequest{"rate", nullptr, tariff.Id, std::nullopt});
        if (!rate) return;
        rate->Closed().Add([this, weak](const bool&) {
            if (auto back = weak.lock(); back && Show) Show(back);
        });
        Show(rate->Element());
    });
    return Opened(page);
}

} // namespace Vantrel::Ziverur::Presentation
