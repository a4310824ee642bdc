#pragma once

// The "Charges" collection of the quote, booking and order editors: charge records become the
// collection's rows and come back as charge-line inputs, the code, payee and container-line fields get
// their choices, each row shows its amount, moved and invoiced lines follow the contract's row rules,
// and unrated lines are rated through the install's rating port on the "Rate lines" act.

#include "Markup/Entity/CollectionTab.h"
#include "Markup/Entity/RecordEditorPage.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/ChargeCodeSummary.h"
#include "Ziverur/Application/ChargeLineInput.h"
#include "Ziverur/Application/IChargeRating.h"
#include "Ziverur/Application/RatedLine.h"
#include "Ziverur/Application/RatingInput.h"

#include "Toolkit/Core/FrameDispatcher.h"

#include "vt/decimal.h"
#include "vt/event.h"
#include "vt/task.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class Dialog;
class UiScene;
} // namespace Vantrel

namespace Vantrel::Ziverur::Presentation {

// A lookup row of texts with its id under "_id", as the editors hand rows to their lookups.
LookupRow TextRow(std::string id, std::vector<std::pair<std::string, std::string>> fields);

class ChargesTab {
public:
    using Row = Markup::CollectionTab::Row;

    struct Choice {
        std::string Id;
        std::string Name;
    };
    struct ContainerLine {
        std::string Id;
        std::string Size;
        std::string Number;
        int32_t Sequence = 0;
    };
    // What rating needs of the record: its lane, its customer and the size of a line without one.
    struct RatingContext {
        std::string LaneCode;
        std::string CustomerOrganizationId;
        std::string DefaultSize;
    };

    static constexpr const char* RateAct = "Rate lines";

    // A null tab is an argument error naming "tab".
    explicit ChargesTab(std::shared_ptr<Markup::CollectionTab> tab);

    const std::shared_ptr<Markup::CollectionTab>& Tab() const { return m_tab; }

    void Show(std::vector<Application::ChargeCodeSummary> codes, const std::vector<Application::Charge>& charges,
              const std::vector<Application::Charge>& moved, std::vector<Choice> payees,
              std::vector<ContainerLine> lines);

    std::vector<Application::ChargeLineInput> Lines() const;
    // The cell the charge rules refuse first, as the editor marks it: the row, its column's key and the
    // sentence; none when the lines may be saved.
    struct CellFault {
        int32_t Row = 0;
        std::string Column;
        std::string Sentence;
    };
    std::optional<CellFault> Refused() const;
    bool HasUnrated() const;
    static bool Unrated(const Row& row);
    static std::optional<vt::Decimal> Amount(const Row& row);

    void WireRating(std::function<std::shared_ptr<Application::IChargeRating>()> rating,
                    std::function<RatingContext()> context, std::function<void(vt::Task<>)> working,
                    std::function<void()> afterRate, std::function<std::shared_ptr<FrameDispatcher>()> frame,
                    std::function<std::shared_ptr<UiScene>()> scene);
    // The same on an editor page: the rating's tasks go to the editor's Working, a rate marks its form
    // changed (dirty, Save refreshed), and the editor's frame and scene are used while it lives.
    void WireRating(std::weak_ptr<Markup::RecordEditorPage> editor,
                    std::function<std::shared_ptr<Application::IChargeRating>()> rating,
                    std::function<RatingContext()> context);

    std::vector<Application::RatingInput> RatingInputs(const std::string& defaultSize) const;
    static vt::Task<> RateAsync(std::shared_ptr<ChargesTab> self, std::shared_ptr<Application::IChargeRating> rating,
                                RatingContext context, std::function<void()> afterRate,
                                std::shared_ptr<FrameDispatcher> frame);
    // A null list is an argument error naming "rated"; a key that is no row position fails.
    void Apply(const vt::ReadOnlyList<Application::RatedLine>& rated);
    void ShowNextPick();

    const std::shared_ptr<Dialog>& OpenPick() const { return m_pickDialog; }
    size_t QueuedPicks() const { return m_picks.size(); }

private:
    std::string CodeIdOf(const Row& row) const;
    std::vector<LookupRow> OptionRows(const std::string& key) const;
    std::optional<Markup::RecordFormRowRule> RuleFor(const Row& row) const;
    bool ScopeByContainer() const;

    std::shared_ptr<Markup::CollectionTab> m_tab;
    std::vector<Application::ChargeCodeSummary> m_codes;
    std::vector<Choice> m_payees;
    std::vector<ContainerLine> m_lines;
    std::deque<Application::RatedLine> m_picks;
    std::function<std::shared_ptr<Application::IChargeRating>()> m_rating;
    std::function<std::shared_ptr<UiScene>()> m_scene;
    std::function<void()> m_afterPick;
    std::shared_ptr<Dialog> m_pickDialog;
};

} // namespace Vantrel::Ziverur::Presentation
