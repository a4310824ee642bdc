#pragma once

// Starts a book from one of the install's sample ledgers: one card per starting chart, the chosen one
// marked, and a button that copies that chart into the book. After a creation only the heading stays,
// and Created tells the module to read the book again.

#include "Accounting/Application/Books/BookSettings.h"
#include "Accounting/Application/Hosting/Hosting.h"
#include "Accounting/Application/IBookAdministration.h"
#include "Accounting/Presentation/ApplicationNames.h"
#include "Accounting/Presentation/BookPage.h"
#include "Accounting/Presentation/Tile.h"
#include "Toolkit/Controls/Button.h"
#include "Toolkit/Core/FrameDispatcher.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/collections.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Accounting::Presentation {

class SampleLedgersPage final : public BookPage {
public:
    SampleLedgersPage(std::shared_ptr<IBookAdministration> administration,
                      std::shared_ptr<IAccountingHostServices> host);

    vt::Event<> Created;

    // Replaces the cards; the choice made before stays, though no new card shows it.
    void Show(const vt::ReadOnlyList<SampleLedger>& ledgers);
    // Copies the chosen ledger's chart into the book; nothing without a choice.
    vt::Task<> CreateAsync();
    // What a click on the card at that position does.
    void Choose(size_t card);

    static int32_t ColumnsFor(float width);

    const std::optional<std::string>& ChosenId() const { return m_chosen; }
    bool HasCreated() const { return m_created; }
    const std::shared_ptr<TextBlock>& Heading() const { return m_heading; }
    const std::shared_ptr<TextBlock>& Hint() const { return m_hint; }
    const std::shared_ptr<Button>& CreateButton() const { return m_create; }
    const std::vector<std::shared_ptr<Tile>>& Cards() const { return m_cards; }

    void Layout() override;

private:
    std::shared_ptr<IBookAdministration> m_administration;
    std::shared_ptr<IAccountingHostServices> m_host;
    std::vector<SampleLedger> m_ledgers;
    std::optional<std::string> m_chosen;
    bool m_created = false;
    std::shared_ptr<TextBlock> m_heading;
    std::shared_ptr<TextBlock> m_hint;
    std::shared_ptr<Button> m_create;
    std::vector<std::shared_ptr<Tile>> m_cards;
};

} // namespace Vantrel::Accounting::Presentation
