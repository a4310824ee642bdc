// The rows of the map view, the layer panel, the warnings strip and the street view: each is made by
// its name, attributes go through the elements' own setters, and lists are the elements' own.

#include <gtest/gtest.h>

#include "CatalogueSamples.h"

#include <memory>
#include <string>

#include "Catalogue/Generated/CatalogueTypes.h"
#include "Catalogue/Generated/ToolkitControlTable.h"
#include "Toolkit/Maps/LayerPanel.h"
#include "Toolkit/Maps/MapView.h"
#include "Toolkit/Maps/MapWarningsStrip.h"
#include "Toolkit/Maps/StreetView.h"
#include "vt/live_list.h"

namespace Vantrel::Testing {
namespace {

using Generated::ElementRef;
using Generated::ToolkitControlTable;
namespace Types = Generated::Types;

TEST(CatalogueMaps, EveryMapControlIsCreatableByName) {
    // An unknown name yields a null element, and casting null gives null again, so one check
    // covers both a missing row and a factory that makes the wrong type.
    EXPECT_TRUE(std::dynamic_pointer_cast<Maps::MapView>(ToolkitControlTable::CreateElement("MapView")));
    EXPECT_TRUE(std::dynamic_pointer_cast<Maps::LayerPanel>(ToolkitControlTable::CreateElement("LayerPanel")));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<Maps::MapWarningsStrip>(ToolkitControlTable::CreateElement("MapWarningsStrip")));
    EXPECT_TRUE(std::dynamic_pointer_cast<Maps::StreetView>(ToolkitControlTable::CreateElement("StreetView")));
    // FullName carries the namespace, while CreateElement is asked for the short name alone.
    EXPECT_EQ("Vantrel.Maps.StreetView", Types::StreetView.FullName);
}

TEST(CatalogueMaps, StreetViewAttributesClampThroughTheViewsSetters) {
    auto element = ToolkitControlTable::CreateElement("StreetView");
    auto view = std::dynamic_pointer_cast<Maps::StreetView>(element);
    // A bearing wraps round the circle instead of stopping at an end: -15 + 360 reads back as 345.
    Markup(&Types::StreetView, "Bearing").Setter(element, vt::Object(-15.0));
    // The eye height has a floor, so 0.5 is raised to 1.7.
    Markup(&Types::StreetView, "EyeMetres").Setter(element, vt::Object(0.5));
    // The weight crosses as a float, unlike the doubles above, and 9 is cut to the upper limit of
    // 4.
    Markup(&Types::StreetView, "LineWeight").Setter(element, vt::Object(9.0f));
    Markup(&Types::StreetView, "Label").Setter(element, vt::Object(std::string("1200 Terminal Way")));
    EXPECT_EQ(345, view->Bearing());
    EXPECT_EQ(1.7, view->EyeMetres());
    EXPECT_EQ(4, view->LineWeight());
    EXPECT_EQ(std::optional<std::string>("1200 Terminal Way"), view->Label());
    // Both sides are read after the four writes with no write in between, so they describe the
    // same state of the view.
    const auto camera = Inspector(&Types::StreetView, "Camera").GetValue(vt::Object(element));
    EXPECT_EQ(view->Camera(), camera.As<Maps::StreetCamera>());
    const auto buildings = Inspector(&Types::StreetView, "Buildings").GetValue(vt::Object(element));
    // The list was boxed before this building was added. A count of 1 therefore shows that the box
    // refers to the view's own list and is not a copy taken earlier.
    view->Buildings().push_back({"b1", {}, 10.0, std::nullopt});
    EXPECT_EQ(1u, buildings.AsLiveList()->Count());
}

TEST(CatalogueMaps, PanelStripAndMapMembersReachTheElements) {
    auto map = std::dynamic_pointer_cast<Maps::MapView>(ToolkitControlTable::CreateElement("MapView"));
    Markup(&Types::MapView, "Zoom").Setter(map, vt::Object(12.0));
    Markup(&Types::MapView, "ShowScaleBar").Setter(map, vt::Object(false));
    EXPECT_EQ(12, map->Zoom());
    // The scale bar flag is a plain field, whereas Zoom is read through a method; both are written
    // through a markup row in the same way.
    EXPECT_FALSE(map->ShowScaleBar);

    auto panel = std::dynamic_pointer_cast<Maps::LayerPanel>(ToolkitControlTable::CreateElement("LayerPanel"));
    // Inspector rows take the target itself as a boxed object. Both pointers are turned into
    // ElementRef first, so the boxes hold the common element handle and not a pointer to the
    // derived class.
    Inspector(&Types::LayerPanel, "Map").SetValue(vt::Object(ElementRef(panel)), vt::Object(ElementRef(map)));
    EXPECT_EQ(map, panel->Map());
    Markup(&Types::LayerPanel, "IsCollapsed").Setter(panel, vt::Object(true));
    // 36 is the width the panel reports once it is collapsed.
    EXPECT_EQ(36, panel->PanelWidth());
    // This test chooses no basemap, so Off is what the panel reports with this map attached.
    EXPECT_EQ(vt::Object(Maps::MapBasemap::Off), Markup(&Types::LayerPanel, "Basemap").Getter(panel));

    auto strip =
        std::dynamic_pointer_cast<Maps::MapWarningsStrip>(ToolkitControlTable::CreateElement("MapWarningsStrip"));
    Markup(&Types::MapWarningsStrip, "Many").Setter(strip, vt::Object(std::string("gaps")));
    EXPECT_EQ("gaps", strip->Many());
    // Setting the wording alone gives the strip no height.
    EXPECT_EQ(vt::Object(0.0f), Inspector(&Types::MapWarningsStrip, "StripHeight").GetValue(vt::Object(ElementRef(strip))));
}

} // namespace
} // namespace Vantrel::Testing
