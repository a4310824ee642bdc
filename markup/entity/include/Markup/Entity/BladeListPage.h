#pragma once

// A grid list page whose header counts its rows and whose blade offers the selected row's actions: the
// count ("3 invoices") and the actions last shown are the page's, and so are the events by which the
// module hears of its work and of a filter that changed. The page sets both as it shows its rows and
// binds its blade; the module tracks what goes out through Working. The header (DrawHeader) and the
// blade with nothing selected (ShowNoSelection) are drawn from the page's view contract or from words
// the page gives, the count under the empty blade's title following the page's count.

#include "Markup/Entity/BladeSection.h"
#include "Markup/Entity/GridListPage.h"
#include "Markup/Entity/MainViewContract.h"
#include "Markup/CarriedContracts.h"

#include "vt/exception.h"

#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Markup {

class BladeListPage : public GridListPage {
public:
    // Every task the page starts from a gesture.
    vt::Event<vt::Task<>> Working;
    // A segment chosen, or a search asked for.
    vt::Event<> FilterChanged;

    const std::string& CountText() const { return m_countText; }
    const std::vector<BladeAction>& Actions() const { return m_actions; }

protected:
    BladeListPage(std::shared_ptr<ControlRegistry> controls, std::shared_ptr<FrameDispatcher> dispatcher,
                  std::string countText, bool filterStrip = true)
        : GridListPage(std::move(controls), std::move(dispatcher), filterStrip),
          m_countText(std::move(countText)) {}

    // The page as its own type, for the tasks that keep it alive while they run.
    template <class Page> std::shared_ptr<Page> SelfAs() {
        return std::static_pointer_cast<Page>(shared_from_this());
    }

    // Sends a task the page started out through Working.
    void RaiseWorking(vt::Task<> task) {
        if (Working.HasHandlers()) Working.Raise(std::move(task));
    }

    // The contract's plural as the title with the counts empty until rows arrive, its subhead, and
    // those of its header actions that are of the "Primary" variant or whose label is kept; creation
    // is offered when the contract allows it and is not read-only.
    void DrawHeader(const std::vector<std::string>& kept = {});
    // A header drawn in code: one primary action of that label and glyph, or none for an empty label.
    void DrawHeader(const std::string& title, const std::optional<std::string>& subhead,
                    const std::string& label, const std::string& glyph);
    // The blade with nothing selected: the contract's empty title and body under the count, the
    // sections, actions and notice cleared unless kept.
    void ShowNoSelection(bool clear = true);
    // The same with the title over the default body for the singular noun.
    void ShowNoSelection(const std::string& title, const std::string& singular, bool clear = true);
    // The count again under the title of an empty blade that is shown; otherwise nothing.
    void RecountEmptyBlade();

    // The blade's one section: the selected row's facts under the label (none without one).
    void ShowFacts(std::string label, std::vector<BladePair> pairs) {
        BladeSection facts;
        facts.Label = std::move(label);
        facts.Pairs = vt::ReadOnlyList<BladePair>(std::move(pairs));
        m_frame->ShowSections(std::vector<BladeSection>{facts});
    }

    // For a page whose header and empty blade follow a view contract: the file it is read from, once,
    // when it is first asked for. No contracts is an ArgumentNullException naming "contracts".
    void ReadViewFrom(std::shared_ptr<const CarriedContracts> contracts, std::string file) {
        vt::ArgumentException::ThrowIfNull(contracts, "contracts");
        m_contracts = std::move(contracts);
        m_viewFile = std::move(file);
    }
    const std::shared_ptr<const MainViewContract>& ViewContract() const {
        if (!m_viewContract)
            m_viewContract =
                MainViewContract::Parse(std::optional<std::string>(m_contracts->Read(m_viewFile)));
        return m_viewContract;
    }

    std::string m_countText;
    std::vector<BladeAction> m_actions;

private:
    std::shared_ptr<const CarriedContracts> m_contracts;
    std::string m_viewFile;
    mutable std::shared_ptr<const MainViewContract> m_viewContract;
};

} // namespace Vantrel::Markup
