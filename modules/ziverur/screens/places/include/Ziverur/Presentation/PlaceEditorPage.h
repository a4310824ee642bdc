#pragma once

// The place editor: one place of the company's list, or a new one, in a record form over
// "ports.form.json": its UN/LOCODE (fixed once the place exists), name, authority, time zone and
// country, with the terminals at it in a tab of their own. The country lookup is filled from the
// install's country list; when that list cannot be read the lookup says why, and a save keeps the
// country the place had rather than sending none.

#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Application/IPlaceCommands.h"
#include "Ziverur/Application/IPlaceQueries.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Presentation/EditorShape.h"

#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/ListBox.h"

#include "vt/cancellation.h"
#include "vt/task.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class ZiverurRecordEditors;

class PlaceEditorPage
    : public Markup::RecordEditorOf<PlaceEditorPage, Markup::RecordEditorPage, Application::Place,
                                    Application::IPlaceQueries, Application::IPlaceCommands> {
public:
    // Registers this editor with the module's record editors under its record noun.
    static void Register(ZiverurRecordEditors& editors);

    static constexpr const char* FormFile = "ports.form.json";
    static constexpr const char* NewTitle = "New port";
    static constexpr const char* TerminalsTab = "Terminals";

    // Use Create. The commands port is tested first.
    PlaceEditorPage(std::shared_ptr<Application::IPlaceQueries> service,
                    std::optional<Application::Place> place, std::vector<std::string> terminalLines,
                    std::shared_ptr<Application::IPlaceCommands> commands,
                    const Markup::CarriedContracts& contracts);
    static std::shared_ptr<PlaceEditorPage> Create(std::shared_ptr<Application::IPlaceQueries> service,
                                                   std::optional<Application::Place> place,
                                                   std::vector<std::string> terminalLines,
                                                   std::shared_ptr<Application::IPlaceCommands> commands,
                                                   const Markup::CarriedContracts& contracts);

    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;

    // Why the country list is empty; none once it was read.
    const std::optional<std::string>& CountryProblem() const { return m_countryProblem; }
    const std::optional<Application::Place>& Opened() const { return Record(); }
    const std::shared_ptr<ListBox>& TerminalList() const { return m_terminals; }
    // The place as the form describes it; the kind stays the edited place's.
    Application::Place Read() const;

private:
    // Reads the countries into the lookup; the form stays as clean as it was.
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Fill();
    void ShowCountryProblem();
    std::shared_ptr<LookupBox> CountryBox() const;

    std::shared_ptr<ListBox> m_terminals;
    std::shared_ptr<TextBlock> m_countryNote;
    std::optional<std::string> m_countryProblem;
};

using PlaceRecordEditor = PageRecordEditor<PlaceEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
