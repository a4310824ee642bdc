/*
 * Lets a user pick marine terminals from the SMDG catalogue, at the ports of the company's list or
 * at all ports, and add them. The constructor wires the scope filter and the columns; a change of
 * scope or search reads page 1 through ShowPageAsync, and the base class keeps the page and drops
 * overtaken answers. KeyedCatalogue keeps the ticks by entry key across pages. CommitAsync sends a
 * copy of them in chunks and removes each pick once an answer confirms it.
 */
#include "Ziverur/Presentation/TerminalCatalogueDialog.h"

#include "Ziverur/Application/TerminalFacts.h"
#include "Ziverur/Application/ZiverurExceptions.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Toolkit/Core/FrameSwitchAwaitable.h"

#include "vt/exception.h"

namespace Vantrel::Ziverur::Presentation {

using namespace Vantrel::Ziverur::Application;

namespace {

constexpr const char* Hint =
    "Adding a terminal stores what the catalogue knows \u2014 name, SMDG code, port, address, coordinates. A "
    "port not yet in your list joins it. Complete the operator, gate hours and time zone from the Terminals "
    "list.";

std::vector<CatalogueBody::Filter> ScopeFilter() {
    auto scope = std::make_shared<ComboBox>();
    scope->Items() = {TerminalCatalogueDialog::YourPorts, TerminalCatalogueDialog::AllPorts};
    // Selected before the dialog subscribes to the control, so this starts no request. The dialog
    // opens on the narrower scope.
    scope->SetSelectedIndex(0);
    return {{scope, 180}};
}

} // namespace

TerminalCatalogueDialog::TerminalCatalogueDialog(std::shared_ptr<ITerminalQueries> queries,
                                                 std::shared_ptr<ITerminalCommands> commands)
    : KeyedCatalogue(Title, 760, ScopeFilter(), "Search name, operator or SMDG code\u2026", Hint),
      m_queries(std::move(queries)), m_commands(std::move(commands)) {
    if (!m_commands)
        throw vt::ArgumentNullException("commands", "writes go through ITerminalCommands (AB#3895)");
    if (!m_queries) throw vt::ArgumentNullException("service");
    // The unchecked cast relies on ScopeFilter putting the combo box first.
    m_scope = std::static_pointer_cast<ComboBox>(Body()->Filters()[0].first);
    // A plain function pointer is enough here: Cell is static and takes its text from the row
    // alone.
    const CatalogueBody::CellFunction cell = &TerminalCatalogueDialog::Cell;
    auto& columns = Body()->Grid()->Columns();
    columns.push_back(CatalogueBody::Column("smdg", "SMDG", GridLength::Pixel(80), cell, true));
    columns.push_back(
        CatalogueBody::Column("terminal", "Terminal \u00b7 operator", GridLength::Star(1), cell));
    columns.push_back(CatalogueBody::Column("kind", "Kind", GridLength::Pixel(80), cell));
    columns.push_back(CatalogueBody::Column("port", "Port \u00b7 FIRMS", GridLength::Pixel(110), cell, true));
    columns.push_back(
        CatalogueBody::Column("tag", "In list", GridLength::Pixel(90), cell, false, Gfx::TextAlign::Right));
    RereadOn(*m_scope);
    Bind();
}

// ---- cells and picks -----------------------------------------------------------------------------

std::string TerminalCatalogueDialog::Cell(const ViewItem& item, const std::string& key) {
    const auto* row = RowOf<CatalogueTerminalRow>(item);
    if (!row) return {};
    const auto& entry = row->Entry;
    if (key == "smdg") return entry.Code;
    // Without an operator the name stands alone, so no dangling separator is shown.
    if (key == "terminal")
        return entry.Operator.empty() ? entry.Name : entry.Name + " \u00b7 " + entry.Operator;
    if (key == "kind") return TerminalFacts::KindLabel(TerminalKind::Marine);
    if (key == "port") return entry.Locode;
    // Being in the list wins over AddsPort; a row with neither shows an empty tag.
    if (key == "tag") return row->InList ? "IN LIST" : row->AddsPort ? "adds port" : "";
    throw vt::ArgumentOutOfRangeException("column", key, "Not a column of the terminal catalogue.");
}

// The order matters: a search is the likeliest reason for an empty grid, then the port scope. The
// last sentence is reached only with no search and all ports shown.
std::string TerminalCatalogueDialog::EmptyText() const {
    if (!SearchText().empty()) return "No catalogue terminal starts with \u201c" + SearchText() + "\u201d.";
    if (!AllPortsShown()) return "No catalogue terminal at a port in your list. Try All ports.";
    return "This install has no terminal catalogue loaded.";
}

std::string TerminalCatalogueDialog::LeadText() const {
    // PageTotal counts the matches of the last page read, so the figure follows scope and search.
    auto lead = ReferenceLead(PageTotal(), "terminals on the SMDG list", "the SMDG terminal list");
    if (!AllPortsShown()) lead += " at your ports";
    return lead + ". Tick the ones you work; the rest stay out of your list.";
}

std::string TerminalCatalogueDialog::AddText() const {
    return CatalogueBody::AddLabel(PickCount(), "terminal", "terminals");
}

// ---- flows ---------------------------------------------------------------------------------------

vt::Task<> TerminalCatalogueDialog::ShowPageAsync(int32_t page, vt::CancellationToken token) {
    // The scope is fixed at the call and captured by value, so switching the filter while the read
    // is out does not alter this request.
    const auto scope = AllPortsShown() ? CataloguePorts::All : CataloguePorts::InYourList;
    return ReadPageAsync<TerminalCatalogueUnavailableException, TerminalCataloguePage>(
        page, [this, scope, token](int64_t offset) {
            return m_queries->CatalogueAsync(SearchText(), scope, offset, PageSize, token);
        });
}

vt::Task<> TerminalCatalogueDialog::CommitAsync(vt::CancellationToken token) {
    auto self = std::static_pointer_cast<TerminalCatalogueDialog>(shared_from_this());
    if (m_picks.Count() == 0) co_return;
    // What is sent, and later taken back, is this copy: ticks made meanwhile stay picks.
    const std::vector<CatalogueTerminal> sending = m_picks.Entries();
    const auto total = static_cast<int64_t>(sending.size());
    BeginCommit();
    std::vector<Terminal> added;
    int64_t taken = 0;
    std::exception_ptr failure;
    try {
        // Chunks go out one after another. With seven entries and a ChunkSize of three, the ranges
        // would be 0 to 3, 3 to 6 and 6 to 7, and the progress 3, 6 and 7 of 7.
        for (size_t start = 0; start < sending.size(); start += ChunkSize) {
            const size_t end = std::min(sending.size(), start + ChunkSize);
            // A local, not a temporary inside the co_await: g++ 12 destroys such temporaries twice.
            const auto chunk = Chunk(sending, start, end);
            auto answer = co_await m_commands->AddFromCatalogueAsync(chunk, token);
            // Needed in each round, because the loop goes on to change the picks and the footer,
            // which belong to the frame.
            co_await FrameSwitchAwaitable(Frame());
            // Only what the install says it added, by the catalogue id it keeps, leaves the picks.
            for (const auto& terminal : answer) {
                added.push_back(terminal);
                // An answer without a catalogue id, or with one no longer picked, is still
                // reported in added but does not count as taken. Removing the pick at once also
                // keeps a repeated id from counting twice.
                if (!terminal.CatalogueId.empty() && m_picks.Has(terminal.CatalogueId)) {
                    m_picks.Remove(terminal.CatalogueId);
                    ++taken;
                }
            }
            Progress(static_cast<int64_t>(end), total);
        }
    } catch (...) {
        // Picks confirmed by earlier chunks are already gone, so another Add sends only what
        // remains. The exception is stored because co_await is not allowed in a handler.
        failure = std::current_exception();
    }
    co_await FrameSwitchAwaitable(Frame());
    // Compares confirmed picks with the size of the copy. Counting the remaining picks instead
    // would go wrong when the user ticks more rows during the commit.
    FinishCommit(failure, taken, total, "terminals", Committed, vt::ReadOnlyList<Terminal>(std::move(added)));
}

} // namespace Vantrel::Ziverur::Presentation
