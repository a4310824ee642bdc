/*
 * Offers starting charts as cards and creates the books from the chosen one. Show builds a card
 * per ledger; a click goes to Choose, which keeps the ledger's Id and enables the create button;
 * CreateAsync sends that Id and then marks the page as done. Cards and ledgers share one index, so
 * Show rebuilds both lists together.
 */
#include "Accounting/Presentation/SampleLedgersPage.h"

#include "Accounting/Presentation/PageParts.h"
#include "Markup/Entity/GridRows.h"
#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Accounting::Presentation {

namespace {

constexpr float Margin = 24;
constexpr float Gap = 12;
constexpr float CardHeight = 96;
// CardHeight plus Gap, so rows stand as far apart as columns; a change to either has to be made
// here too.
constexpr float RowPitch = 108;
constexpr float CardsTop = 84;

Gfx::Rect At(float x, float y, float width, float height) {
    return Gfx::Rect::FromXYWH(x, y, width, height);
}

} // namespace

SampleLedgersPage::SampleLedgersPage(std::shared_ptr<IBookAdministration> administration,
                                     std::shared_ptr<IAccountingHostServices> host)
    : m_administration(std::move(administration)), m_host(std::move(host)),
      m_heading(PageParts::Text(17, false, "Choose a starting chart")),
      m_hint(PageParts::Text(
          12.5f, false,
          "The chart is copied into your book, not linked \u2014 you can change it afterwards.")),
      m_create(PageParts::Action("Create the books", ButtonVariant::Primary)) {
    m_create->SetIsEnabled(false);
    m_create->Clicked.Add([this] { Working.Raise(CreateAsync()); });
    Children().Add(m_heading);
    Children().Add(m_hint);
    Children().Add(m_create);
}

void SampleLedgersPage::Show(const vt::ReadOnlyList<SampleLedger>& ledgers) {
    for (const auto& card : m_cards)
        Children().Remove(card);
    m_cards.clear();
    m_ledgers.assign(ledgers.begin(), ledgers.end());
    for (size_t i = 0; i < m_ledgers.size(); ++i) {
        const auto& ledger = m_ledgers[i];
        auto card = std::make_shared<Tile>();
        card->Label()->SetText(ledger.Name);
        card->Value()->SetText(Markup::CountOf(ledger.AccountCount, "account", "accounts"));
        card->Caption()->SetText(ledger.Description);
        card->Clicked.Add([this, i] { Choose(i); });
        m_cards.push_back(card);
        Children().Add(card);
    }
    Layout();
}

void SampleLedgersPage::Choose(size_t card) {
    if (card >= m_ledgers.size()) return;
    m_chosen = m_ledgers[card].Id;
    for (size_t i = 0; i < m_cards.size(); ++i)
        m_cards[i]->SetSelected(i == card);
    m_create->SetIsEnabled(true);
}

vt::Task<> SampleLedgersPage::CreateAsync() {
    if (!m_chosen) co_return;
    // An exception leaves the coroutine here with m_created still false, so the cards and the
    // button stay for another try.
    co_await m_administration->CreateBooksAsync(*m_chosen);
    co_await FrameSwitchAwaitable(m_dispatcher);
    m_created = true;
    m_host->Notify("The chart was copied into your book.", 1);
    Created.Raise();
    Layout();
}

int32_t SampleLedgersPage::ColumnsFor(float width) {
    // Layout passes the width inside the margins: a page 948 wide gives 900 and three columns, one
    // of 947 gives 899 and two.
    return width >= 900 ? 3 : width >= 600 ? 2 : 1;
}

void SampleLedgersPage::Layout() {
    const auto b = Bounds();
    if (PageParts::HiddenForNoRoom(*this)) {
        Panel::Layout();
        return;
    }
    const float w = std::max(0.0f, b.Width() - 2 * Margin);
    const float x0 = b.Left + Margin;
    PageParts::Put(*m_heading, At(x0, b.Top + Margin, w, 24));
    // Once the books exist, the heading alone stays. Cards added by a later Show are hidden here
    // as well.
    if (m_created) {
        PageParts::Hide(*m_hint);
        PageParts::Hide(*m_create);
        for (const auto& card : m_cards)
            PageParts::Hide(*card);
        Panel::Layout();
        return;
    }
    PageParts::Put(*m_hint, At(x0, b.Top + 54, w, 18));
    const int32_t columns = ColumnsFor(w);
    const float cardWidth = (w - static_cast<float>(columns - 1) * Gap) / static_cast<float>(columns);
    for (size_t i = 0; i < m_cards.size(); ++i) {
        // Cards fill a row from the left before the next one starts: with three columns, index 4
        // lands in column 1 of row 1.
        const auto column = static_cast<float>(static_cast<int32_t>(i) % columns);
        const auto row = static_cast<float>(static_cast<int32_t>(i) / columns);
        PageParts::Put(*m_cards[i], At(x0 + column * (cardWidth + Gap), b.Top + CardsTop + row * RowPitch,
                                       cardWidth, CardHeight));
    }
    // Rounds up, so a part-filled last row counts: 7 cards in 3 columns give (7 + 2) / 3 = 3 rows
    // and put the button 84 + 3 * 108 + 12 = 420 below the page's top. No cards give 0 rows.
    const auto rows = static_cast<float>((static_cast<int32_t>(m_cards.size()) + columns - 1) / columns);
    PageParts::Put(*m_create, At(x0, b.Top + CardsTop + rows * RowPitch + Gap, 180, 32));
    Panel::Layout();
}

} // namespace Vantrel::Accounting::Presentation
