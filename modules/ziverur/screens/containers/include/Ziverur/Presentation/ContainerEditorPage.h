#pragma once

// The container editor: one box, or a new one, in a record form over "containers.form.json". It loads
// the pick lists one call after another, shows the consignee read-only, saves the box through the
// container commands, and moves it only along the moves a person may make by hand (a hold, its
// release, a box off the vessel made available); every refusal shows in its footer.

#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/IContainerCommands.h"
#include "Ziverur/Application/IContainerQueries.h"
#include "Ziverur/Application/IContainerTransitions.h"
#include "Ziverur/Presentation/ContainerStatusBadge.h"
#include "Ziverur/Presentation/EditorShape.h"

#include "Toolkit/Controls/StatusTone.h"

#include "vt/cancellation.h"
#include "vt/event.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Ziverur::Presentation {

class ContainerEditorPage
    : public Markup::RecordEditorOf<ContainerEditorPage, Markup::RecordEditorPage, Application::Container,
                                    Application::IContainerQueries, Application::IContainerTransitions,
                                    Application::IContainerCommands> {
public:
    static constexpr const char* FormFile = "containers.form.json";
    static constexpr const char* NewTitle = "New container";
    static constexpr const char* PerDiemRefusal = "The per diem is an amount of zero or more.";
    static constexpr const char* NumberRefusal =
        "A container number is four letters and seven digits (ISO 6346).";
    static constexpr const char* NeedsSize = "A container needs its size before it can be saved.";

    // Create takes the queries, the box (none for a new one), the transitions, the saves and the
    // contracts; the saves are tested first.
    using RecordEditorOf::RecordEditorOf;
    static Spec SpecOf(const std::optional<Application::Container>& container) {
        return EditorShape(FormFile, "containers.view.json", "container", !container);
    }

    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;
    vt::Task<> MoveAsync(std::string label, vt::CancellationToken token = {}) override;

    const std::optional<Application::Container>& Opened() const { return Record(); }
    Application::ContainerStatus Status() const { return m_status; }
    const std::optional<Application::ContainerStatus>& PriorStatus() const { return m_prior; }
    const std::string& ConsigneeText() const { return m_consignee; }

    // The badge and its moves for the current status.
    void ShowStatus();
    static StatusTone ToneOf(const std::string& label) { return ContainerStatusBadge::ToneOf(label); }
    // The status whose label is the text (ordinal), in the enumeration's order.
    static std::optional<Application::ContainerStatus> StatusOf(const std::string& label);
    // The per diem as typed: empty reads as 0; none when it is not an amount of zero or more.
    static std::optional<vt::Decimal> PerDiemOf(const std::string& text) { return AmountOf(text); }
    // The container as the form shows it, with the per diem given.
    Application::Container Read(const vt::Decimal& perDiem) const;

private:
    // Reads the pick lists and the consignee, then fills the form. A load that fails says so in the
    // footer and leaves nothing to save, then fails its task.
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Wired() override;

    // The box as the last successful move left it.
    std::optional<Application::Container> m_moved;
    Application::ContainerStatus m_status = Application::ContainerStatus::Available;
    std::optional<Application::ContainerStatus> m_prior;
    std::string m_consignee;
};

// The container editor as the module shell holds it.
using ContainerRecordEditor = PageRecordEditor<ContainerEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
