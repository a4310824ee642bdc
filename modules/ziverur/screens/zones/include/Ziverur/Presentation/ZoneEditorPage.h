#pragma once

// The zone editor: one zone, or a new one, in a record form over "zones.form.json": its name, basis,
// the date its postal codes change from with the reason, its codes as a token list, a picker of the
// service area's postal codes marked with the zones that already hold them, and, when the install
// serves map data, a map of every postal-code cell in view where a click adds the cell's code to the
// zone or takes it out. Each change of codes or date checks the codes against the other zones; the
// checks are numbered, and only the latest one started sets the header and the footer. The fallback
// zone opens locked.

#include "Markup/Entity/RecordEditorOf.h"
#include "Ziverur/Application/ICityQueries.h"
#include "Ziverur/Application/IMapQueries.h"
#include "Ziverur/Application/IZoneCommands.h"
#include "Ziverur/Application/IZoneQueries.h"
#include "Ziverur/Application/Zone.h"
#include "Ziverur/Application/ZoneHolding.h"
#include "Ziverur/Presentation/EditorShape.h"
#include "Ziverur/Presentation/ZoneEditCells.h"

#include "Toolkit/Controls/PostalCodePicker.h"
#include "Toolkit/Maps/MapLayer.h"
#include "Toolkit/Maps/MapView.h"

#include "vt/date_only.h"
#include "vt/datetime.h"
#include "vt/task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {
class DatePicker;
class TextBox;
class TokenBox;
} // namespace Vantrel

namespace Vantrel::Ziverur::Presentation {

class ZiverurRecordEditors;

class ZoneEditorPage
    : public Markup::RecordEditorOf<ZoneEditorPage, Markup::RecordEditorPage, Application::Zone,
                                    Application::IZoneQueries, Application::ICityQueries,
                                    Application::IMapQueries, Application::IZoneCommands> {
public:
    // Registers this editor with the module's record editors under its record noun.
    static void Register(ZiverurRecordEditors& editors);

    static constexpr const char* FormFile = "zones.form.json";
    static constexpr const char* NewTitle = "New zone";
    static constexpr const char* MapSection = "Postal codes";
    static constexpr const char* FallbackLocked =
        "The fallback is the system\u2019s floor. It is never edited or deleted.";
    static constexpr float MapWidth = 600;
    static constexpr float MapHeight = 320;

    // The other zones' holdings of each postal code, and where the service area's cities lie.
    struct MapReads {
        ZoneEditCells::Holdings Holders;
        std::optional<Maps::GeoPoint> Centre;
    };

    // Create takes the queries, the zone (none for a new one), the cities, the map, the commands and the
    // contracts. Queries and commands are required; cities and map may be null (no picker rows, no map).
    using RecordEditorOf::RecordEditorOf;
    static Spec SpecOf(const std::optional<Application::Zone>& zone) {
        return EditorShape(FormFile, "zones.view.json", "zone", !zone);
    }

    vt::Task<> CheckAsync(vt::CancellationToken token = {});
    vt::Task<> SaveAsync(vt::CancellationToken token = {}) override;
    vt::Task<std::vector<PostalCodeRow>> PickRowsAsync(vt::DateOnly date, vt::CancellationToken token = {});
    vt::Task<MapReads> MapReadsAsync(vt::CancellationToken token = {});
    vt::Task<> PickRowsThenCheckAsync(vt::CancellationToken token = {});

    // Adds the postal code to the zone or takes it out; nothing for the fallback or a blank code.
    void ToggleCode(const std::string& code);

    vt::DateOnly Today() const { return m_today; }
    const std::string& HeaderState() const { return m_headerState; }
    const std::optional<std::string>& AlsoHeld() const { return m_alsoHeld; }
    const std::shared_ptr<Maps::MapView>& Map() const { return m_mapView; }
    const std::shared_ptr<ZoneEditCells>& Cells() const { return m_cells; }

    std::shared_ptr<TextBox> Name() const;
    std::shared_ptr<TextBox> Basis() const;
    std::shared_ptr<DatePicker> EffectiveFrom() const;
    std::shared_ptr<TextBox> Reason() const;
    // The zone's codes and the picker: both under "codes", each found in the current tab when the
    // field is the other kind; a form without one is an InvalidOperationException.
    std::shared_ptr<TokenBox> Codes() const;
    std::shared_ptr<PostalCodePicker> Picker() const;

    // The element's children in order, then a scroll view's content.
    static std::vector<std::shared_ptr<UiElement>> Children(const UiElement& element);
    // The first token list depth first, never one inside a postal-code picker.
    static std::shared_ptr<TokenBox> FindTokens(const std::shared_ptr<UiElement>& element);
    template <class T> static std::shared_ptr<T> Find(const std::shared_ptr<UiElement>& element) {
        if (!element) return nullptr;
        for (const auto& child : Children(*element)) {
            if (auto match = std::dynamic_pointer_cast<T>(child)) return match;
            if (auto deeper = Find<T>(child)) return deeper;
        }
        return nullptr;
    }
    // "yyyy-MM-dd".
    static std::string Date(vt::DateOnly date);

private:
    vt::Task<> LoadRecordAsync(vt::CancellationToken token) override;
    void Wired() override;
    bool IsFallback() const;
    // The edited zone's id; none for a new zone.
    std::optional<std::string> ZoneId() const;
    std::string Title() const;
    vt::DateOnly CheckDate() const;
    std::vector<std::string> CurrentCodes() const;
    void OnPickerChanged();
    void OnTokensChanged();
    void OnMapSelection(const std::optional<Maps::MapFeatureRef>& selected);
    void Lock();
    static vt::Task<> Load(std::shared_ptr<ZoneEditorPage> self, vt::CancellationToken token);
    static vt::Task<> Check(std::shared_ptr<ZoneEditorPage> self, vt::CancellationToken token);
    static vt::Task<> Save(std::shared_ptr<ZoneEditorPage> self, vt::CancellationToken token);
    static vt::Task<std::vector<PostalCodeRow>> PickRows(std::shared_ptr<ZoneEditorPage> self,
                                                         vt::DateOnly date, vt::CancellationToken token);
    static vt::Task<MapReads> ReadMap(std::shared_ptr<ZoneEditorPage> self, vt::CancellationToken token);
    static vt::Task<> PickRowsThenCheck(std::shared_ptr<ZoneEditorPage> self, vt::CancellationToken token);

    vt::DateOnly m_today = vt::DateOnly::FromDateTime(vt::DateTime::Today());
    std::string m_headerState;
    std::optional<std::string> m_alsoHeld;
    std::shared_ptr<ZoneEditCells> m_cells;
    std::shared_ptr<Maps::MapView> m_mapView;
    std::shared_ptr<Maps::PolygonLayer> m_cellLayer;
    bool m_syncing = false;
    // Frame thread only: the number of the last check started; a check that finds a later one
    // started shows nothing.
    uint64_t m_checks = 0;
};

// The zone editor as the module shell holds it.
using ZoneRecordEditor = PageRecordEditor<ZoneEditorPage>;

} // namespace Vantrel::Ziverur::Presentation
