/*
 * Keeps the elements it draws in shared pointers, grouped into small row structs, and hands them
 * out through const accessors. Data enters by two separate routes: Show takes the counts and
 * ShowApps takes the names of the apps. The choice of app leaves as an optional string, through
 * SelectedApp on request and through AppFilterChanged as an event, so a receiver has to handle the
 * case without a name.
 */
#pragma once

// The drawn content of the monitor's overview: the open critical groups as the headline, three
// figures that say whether anything is new, new groups per day by level, and the open groups by level
// and by app. Every Show rebuilds its sections from one set of counts.

#include "Markup/Entity/ShellWidthPage.h"
#include "Monitor/Application/FaultReadModels.h"
#include "Monitor/Presentation/Shared/LevelBar.h"
#include "Monitor/Presentation/Shared/LevelDot.h"

#include "Toolkit/Controls/Card.h"
#include "Toolkit/Controls/ComboBox.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"

#include "vt/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Monitor::Presentation::Overview {

class OverviewSurface final : public Markup::ShellWidthPage<Panel> {
public:
    OverviewSurface();

    void Show(const Application::FaultCounts& counts);
    void ShowApps(const std::vector<std::string>& apps);
    std::optional<std::string> SelectedApp();

    vt::Event<std::optional<std::string>> AppFilterChanged;

    const Application::FaultCounts& Counts() const { return m_counts; }
    const std::shared_ptr<ComboBox>& AppPicker() const { return m_apps; }
    const std::shared_ptr<Label>& BigNumber() const { return m_big; }

    struct FigureRow {
        std::shared_ptr<Card> Back;
        std::shared_ptr<Label> Name;
        std::shared_ptr<TextBlock> Caption;
        std::shared_ptr<Label> Value;
    };
    struct LevelRow {
        std::shared_ptr<Shared::LevelDot> Dot;
        std::shared_ptr<Label> Count;
        std::shared_ptr<Shared::LevelBar> Bar;
    };
    struct AppRow {
        std::shared_ptr<Shared::LevelDot> Dot;
        std::shared_ptr<Label> Name;
        std::shared_ptr<Label> Summary;
    };
    // One label goes with a list of bars rather than a single bar, so readers should go by the
    // size of Bars and not assume a fixed number.
    struct DayRow {
        std::shared_ptr<Label> Day;
        std::vector<std::shared_ptr<Shared::LevelBar>> Bars;
    };
    // These four accessors refer to the live row lists. A copied row keeps its elements alive
    // through its shared pointers, but a reference to a row does not outlast a refill of the list.
    const std::vector<FigureRow>& Figures() const { return m_figures; }
    const std::vector<LevelRow>& Levels() const { return m_levels; }
    const std::vector<AppRow>& Apps() const { return m_appRows; }
    const std::vector<DayRow>& Days() const { return m_days; }

    void Layout() override;

private:
    void Drop(const std::shared_ptr<UiElement>& element);
    void ClearRows();

    std::shared_ptr<TextBlock> m_intro;
    std::shared_ptr<ComboBox> m_apps;
    std::shared_ptr<Card> m_headline;
    std::shared_ptr<Shared::LevelDot> m_headlineDot;
    std::shared_ptr<Label> m_big;
    std::shared_ptr<TextBlock> m_headlineCaption;
    std::shared_ptr<Label> m_daysTitle;
    std::shared_ptr<Label> m_daysSubtitle;
    std::shared_ptr<Label> m_levelsTitle;
    std::shared_ptr<Label> m_appsTitle;
    std::vector<FigureRow> m_figures;
    std::vector<LevelRow> m_levels;
    std::vector<AppRow> m_appRows;
    std::vector<DayRow> m_days;
    // Held by value, so Counts() does not depend on how long the caller of Show keeps its own
    // object.
    Application::FaultCounts m_counts;
};

} // namespace Vantrel::Monitor::Presentation::Overview
