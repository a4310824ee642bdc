#pragma once

// Two small frames on embedded patterns. SettingsFrame stands on "settings": a search box and a category
// list on the left, one category's editors on the right. WorkbenchFrame stands on "canvas-workbench": a
// view header, an optional navigation column, the working surface, an optional inspector aside and an
// optional foot band; the optional regions nobody fills give up their tracks.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Markup/PatternFrameV2.h"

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
