/*
 * Maps icon glyphs to codepoints and names, and loads the typeface that draws them. Typeface loads
 * on first use through the opener in the shared FontState and remembers success or failure, so
 * later calls do no loading. Find turns a glyph into its table row, whose codepoint is then drawn
 * with that typeface. SetResourceOpener swaps the source and makes the next Typeface call load
 * afresh.
 */
#include "Toolkit/Controls/IconFont.h"

#include "Toolkit/Controls/EmbeddedResource.h"
#include "Gfx/Typeface.h"

#include <array>
#include <exception>

namespace Vantrel {

namespace {

// Row order does not matter to Find, which indexes by the glyph's value. If a glyph had two rows,
// Find would return the later one. The count must follow the rows: too small does not compile, too
// large leaves value-initialised rows at the end.
constexpr std::array<IconFont::GlyphEntry, 109> Table = {{
    {IconGlyph::Check, "check", 0xE668},
    {IconGlyph::RadioChecked, "radio_button_checked", 0xE837},
    {IconGlyph::RadioUnchecked, "radio_button_unchecked", 0xE836},
    {IconGlyph::Close, "close", 0xE5CD},
    {IconGlyph::ChevronUp, "expand_less", 0xE5CE},
    {IconGlyph::ChevronDown, "expand_more", 0xE5CF},
    {IconGlyph::ChevronLeft, "chevron_left", 0xE5CB},
    {IconGlyph::ChevronRight, "chevron_right", 0xE5CC},
    {IconGlyph::Search, "search", 0xEF7A},
    {IconGlyph::Plus, "add", 0xE145},
    {IconGlyph::Minus, "remove", 0xE15B},
    {IconGlyph::Info, "info", 0xE88E},
    {IconGlyph::Warning, "warning", 0xF083},
    {IconGlyph::Error, "error", 0xF8B6},
    {IconGlyph::Settings, "settings", 0xE8B8},
    {IconGlyph::Menu, "menu", 0xE5D2},
    {IconGlyph::Star, "star", 0xF09A},
    {IconGlyph::Person, "person", 0xF0D3},
    {IconGlyph::Calendar, "calendar_month", 0xEBCC},
    {IconGlyph::Trash, "delete", 0xE92E},
    {IconGlyph::Copy, "content_copy", 0xE14D},
    {IconGlyph::Eye, "visibility", 0xE8F4},
    {IconGlyph::More, "more_horiz", 0xE5D3},
    {IconGlyph::Filter, "filter_list", 0xE152},
    {IconGlyph::Columns, "view_column", 0xE8EC},
    {IconGlyph::Save, "save", 0xE161},
    {IconGlyph::FolderOpen, "folder_open", 0xE2C8},
    {IconGlyph::Undo, "undo", 0xE166},
    {IconGlyph::Redo, "redo", 0xE15A},
    {IconGlyph::Toolbox, "home_repair_service", 0xF100},
    {IconGlyph::Variable, "data_object", 0xEAD3},
    {IconGlyph::Component, "widgets", 0xE1BD},
    {IconGlyph::App, "web_asset", 0xE069},
    {IconGlyph::Animation, "animation", 0xE71C},
    {IconGlyph::Lock, "lock", 0xE899},
    {IconGlyph::Play, "play_arrow", 0xE037},
    {IconGlyph::Pause, "pause", 0xE034},
    {IconGlyph::Replay, "replay", 0xE042},
    {IconGlyph::Apps, "apps", 0xE5C3},
    {IconGlyph::Connector, "cable", 0xEFE6},
    {IconGlyph::Edit, "edit", 0xF097},
    {IconGlyph::Image, "image", 0xE3F4},
    {IconGlyph::ArrowDown, "arrow_downward", 0xE5DB},
    {IconGlyph::ArrowUp, "arrow_upward", 0xE5D8},
    {IconGlyph::Branch, "account_tree", 0xE97A},
    {IconGlyph::History, "history", 0xE8B3},
    {IconGlyph::Document, "description", 0xE873},
    {IconGlyph::Cloud, "cloud", 0xF15C},
    {IconGlyph::Commit, "commit", 0xEAF5},
    {IconGlyph::ArrowLeft, "arrow_back", 0xE5C4},
    {IconGlyph::Fetch, "download", 0xF090},
    {IconGlyph::Pull, "south", 0xF1E3},
    {IconGlyph::Push, "north", 0xF1E0},
    {IconGlyph::Square, "crop_square", 0xE3C6},
    {IconGlyph::AppShell, "space_dashboard", 0xE66B},
    {IconGlyph::CommandBarLayout, "toolbar", 0xE9F7},
    {IconGlyph::SignIn, "login", 0xEA77},
    {IconGlyph::Sliders, "tune", 0xE429},
    {IconGlyph::Dashboard, "dashboard", 0xE871},
    {IconGlyph::SplitPanes, "vertical_split", 0xE949},
    {IconGlyph::ListDetail, "list_alt", 0xE0EE},
    {IconGlyph::StackLayout, "view_agenda", 0xE8E9},
    {IconGlyph::WrapLayout, "view_module", 0xE8F0},
    {IconGlyph::GridLayout, "grid_view", 0xE9B0},
    {IconGlyph::Scroll, "swap_vert", 0xE8D5},
    {IconGlyph::Scale, "open_in_full", 0xF1CE},
    {IconGlyph::Card, "crop_landscape", 0xE3C3},
    {IconGlyph::Tabs, "tab", 0xE8D8},
    {IconGlyph::Line, "horizontal_rule", 0xF108},
    {IconGlyph::ArrowRight, "arrow_forward", 0xE5C8},
    {IconGlyph::Ellipse, "circle", 0xEF4A},
    {IconGlyph::Arc, "line_curve", 0xF757},
    {IconGlyph::Path, "polyline", 0xEBBB},
    {IconGlyph::Number, "123", 0xEB8D},
    {IconGlyph::Clock, "schedule", 0xEFD6},
    {IconGlyph::Palette, "palette", 0xE40A},
    {IconGlyph::Token, "token", 0xEA25},
    {IconGlyph::Database, "database", 0xF20E},
    {IconGlyph::Api, "api", 0xF1B7},
    {IconGlyph::FolderSpecial, "folder_special", 0xE617},
    {IconGlyph::ConveyorBelt, "conveyor_belt", 0xF867},
    {IconGlyph::Rocket, "rocket_launch", 0xEB9B},
    {IconGlyph::CloudDone, "cloud_done", 0xE2BF},
    {IconGlyph::Send, "send", 0xE163},
    {IconGlyph::Upload, "upload", 0xF09B},
    {IconGlyph::Chat, "forum", 0xE8AF},
    {IconGlyph::Agent, "smart_toy", 0xF06C},
    {IconGlyph::AttachFile, "attach_file", 0xE226},
    {IconGlyph::Archive, "archive", 0xE149},
    {IconGlyph::CreateNewFolder, "create_new_folder", 0xE2CC},
    {IconGlyph::SplitScreen, "splitscreen_right", 0xF674},
    {IconGlyph::Folder, "folder", 0xE2C7},
    {IconGlyph::Bolt, "bolt", 0xEA0B},
    {IconGlyph::Computer, "computer", 0xE31E},
    {IconGlyph::MenuOpen, "menu_open", 0xE9BD},
    {IconGlyph::Cottage, "cottage", 0xE587},
    {IconGlyph::Build, "build", 0xF8CD},
    {IconGlyph::AltRoute, "alt_route", 0xF184},
    {IconGlyph::HowToReg, "how_to_reg", 0xE174},
    {IconGlyph::CallSplit, "call_split", 0xE0B6},
    {IconGlyph::CallMerge, "call_merge", 0xE0B3},
    {IconGlyph::Schema, "schema", 0xE4FD},
    {IconGlyph::Output, "output", 0xEBBE},
    {IconGlyph::Mail, "mail", 0xE0BE},
    {IconGlyph::Inbox, "inbox", 0xE156},
    {IconGlyph::Notifications, "notifications", 0xE7F4},
    {IconGlyph::Sell, "sell", 0xF05B},
    {IconGlyph::LocationCity, "location_city", 0xE7F1},
    {IconGlyph::Map, "map", 0xE55B},
}};

// The typeface is loaded and read on the frame thread only, so this state takes no lock.
struct FontState {
    // Null with LoadFailed false means no load has been tried since the start or since the last
    // SetResourceOpener.
    std::shared_ptr<Gfx::Typeface> Typeface;
    // Keeps a failed load from being repeated on each icon draw.
    bool LoadFailed = false;
    // When empty, the embedded resource is used.
    IconFont::ResourceOpener Opener;
};

FontState& State() {
    // Built on the first call, so code that runs during static initialisation elsewhere can use it
    // too.
    static FontState state;
    return state;
}

// Copies the resource into a vector of its own, because Load moves the bytes on into the typeface.
// A resource that is not found gives nullopt.
std::optional<std::vector<std::uint8_t>> OpenEmbedded(std::string_view name) {
    auto bytes = EmbeddedResource::Open(name);
    if (!bytes) return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

std::shared_ptr<Gfx::Typeface> Load(const IconFont::ResourceOpener& opener) {
    // A missing or broken font only means icons fall back to their outlines and drawings, so no
    // failure here is passed on.
    try {
        // A set opener replaces the embedded resource rather than coming before it: if it returns
        // nothing, the load fails and the embedded font is not tried.
        auto bytes = opener ? opener(IconFont::ResourceName) : OpenEmbedded(IconFont::ResourceName);
        if (!bytes) return nullptr;
        return Gfx::Typeface::FromData(std::move(*bytes), 0);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

// Returns the shared typeface, or null when it could not be loaded. The first caller pays for the
// load, and callers must be ready for null; the icon renderer then turns to its other sources.
std::shared_ptr<Gfx::Typeface> IconFont::Typeface() {
    auto& state = State();
    if (state.Typeface) return state.Typeface;
    if (state.LoadFailed) return nullptr;
    state.Typeface = Load(state.Opener);
    // Null covers every way Load reports failure: no bytes, a caught exception, or no typeface
    // made from the data. The flag holds until SetResourceOpener clears it.
    if (!state.Typeface) state.LoadFailed = true;
    return state.Typeface;
}

// The span views a constant with static storage, so it stays valid for the whole run and callers
// need no copy.
std::span<const IconFont::GlyphEntry> IconFont::GlyphTable() {
    return Table;
}

// Returns null both for a value outside the index and for a glyph without a row. A returned
// pointer leads into the constant table and stays valid.
const IconFont::GlyphEntry* IconFont::Find(IconGlyph glyph) {
    // The table is small and looked up once per icon draw; a direct index by value keeps it O(1).
    static const auto byValue = [] {
        // Holds values 0 to 129, and slots without a row stay null. The fill below does no range
        // check, so a glyph valued 130 or more needs a larger array before it gets a row.
        std::array<const GlyphEntry*, 130> index{};
        for (const auto& entry : Table)
            index[static_cast<std::size_t>(entry.Glyph)] = &entry;
        return index;
    }();
    // Compared as a signed number, so a negative value is turned away before the cast to size_t
    // could make it a huge index.
    auto value = static_cast<int32_t>(glyph);
    if (value < 0 || value >= static_cast<int32_t>(byValue.size())) return nullptr;
    return byValue[static_cast<std::size_t>(value)];
}

// Both results of the earlier load must go: a kept typeface would hide the new opener, and a kept
// failure flag would stop it from ever being asked. Typefaces already handed out live on through
// their shared pointers. An empty opener goes back to the embedded resource.
void IconFont::SetResourceOpener(ResourceOpener opener) {
    auto& state = State();
    state.Opener = std::move(opener);
    state.Typeface = nullptr;
    state.LoadFailed = false;
}

} // namespace Vantrel
