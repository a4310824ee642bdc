#pragma once

// Two small frames on embedded patterns. SettingsFrame stands on "settings": a search box and a category
// list on the left (SettingsCategoryList), one category's editors on the right. WorkbenchFrame stands on "canvas-workbench": a
// view header, an optional navigation column, the working surface, an optional inspector aside and an
// optional foot band; the optional regions nobody fills give up their tracks.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Markup/PatternFrameV2.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Views/ListView.h"

namespace Vantrel::Markup {

class SettingsFrame {
public:
    // Null categories or registry: ArgumentNullException naming it.
    static SettingsFrame Build(std::shared_ptr<UiElement> categories, ControlRegistry* registry,
                               std::shared_ptr<UiElement> search = nullptr);
    // Null editors: ArgumentNullException "editors".
    void ShowCategory(std::shared_ptr<UiElement> editors);

    const std::shared_ptr<PatternFrameV2>& Frame() const { return m_frame; }

private:
    std::shared_ptr<PatternFrameV2> m_frame;
};

// The category column of a settings frame: a search box above a list of category names. The page keeps
// which category is chosen; Show lists names and marks the chosen one, or, when it is not listed, hands
// the page the first listed name (nullopt when nothing is listed) through Chosen, as a click does.
class SettingsCategoryList {
public:
    explicit SettingsCategoryList(std::string_view searchPlaceholder);
    SettingsCategoryList(const SettingsCategoryList&) = delete;
    SettingsCategoryList& operator=(const SettingsCategoryList&) = delete;

    void Show(std::vector<std::string> names, const std::optional<std::string>& chosen);
    // Marks the name in the list when it is listed, or nothing; raises nothing.
    void Mark(const std::optional<std::string>& name);

    const std::vector<std::string>& Names() const { return m_names; }
    const std::shared_ptr<ListView>& List() const { return m_list; }
    const std::shared_ptr<TextBox>& Search() const { return m_search; }

    // A category clicked or taken in the list's place; the search text, trimmed, as it changes.
    std::function<void(const std::optional<std::string>& name)> Chosen;
    std::function<void(const std::string& query)> Searched;

private:
    std::shared_ptr<ListView> m_list;
    std::shared_ptr<TextBox> m_search;
    std::vector<std::string> m_names;
};

class WorkbenchFrame {
public:
    // Null surface or registry: ArgumentNullException naming it.
    static std::shared_ptr<WorkbenchFrame> Build(std::shared_ptr<UiElement> surface,
                                                 ControlRegistry* registry,
                                                 std::shared_ptr<UiElement> nav = nullptr,
                                                 std::shared_ptr<UiElement> aside = nullptr,
                                                 std::shared_ptr<UiElement> foot = nullptr);
    // Writes the header's title and counts line; failures are ignored.
    void ShowHeader(std::string_view title, std::string_view counts);

    const std::shared_ptr<PatternFrameV2>& Frame() const { return m_frame; }
    std::function<void(const std::string& command)> CommandInvoked;

private:
    std::shared_ptr<PatternFrameV2> m_frame;
};

} // namespace Vantrel::Markup
