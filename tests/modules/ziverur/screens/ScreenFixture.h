#pragma once

// What the screen tests share: a contract source over the carried contracts of the source tree, a
// recording relay, and rows in the module's wire form.

#include "WireForm.h"
#include "TestSupport/RecordingTransport.h"

#include "Markup/Entity/RecordListPage.h"
#include "Ziverur/Presentation/ZiverurUseCases.h"
#include "Ziverur/Presentation/PageHelpers.h"

#include "Gfx/Surface.h"
#include "TestSupport/TestControls.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/UiScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ziverur_tests {

// Where a 1280 x 820 window puts a ziverur page: right of the rail and the module's navigation, above
// the status bar.
inline constexpr float PageWidthIn1280Window = 1011;
inline constexpr float PageHeightIn820Window = 745;

// The source every page under test reads its contracts from, as the composition hands it over.
inline const std::shared_ptr<const Vantrel::Markup::CarriedContracts>& ContractSource() {
    static const auto source = Vantrel::Ziverur::Presentation::ZiverurContracts::Over(
        Vantrel::Testing::TestControls(), ZIVERUR_CARRIED_DIR);
    return source;
}
inline const Vantrel::Markup::CarriedContracts& Contracts() {
    return *ContractSource();
}
// A bundle with no ports that reads the tree's contracts.
inline std::shared_ptr<Vantrel::Ziverur::Presentation::ZiverurUseCases> Bundle() {
    auto bundle = std::make_shared<Vantrel::Ziverur::Presentation::ZiverurUseCases>();
    bundle->Contracts = ContractSource();
    return bundle;
}

class ScreenTest : public ::testing::Test {
protected:
    // The calls of one operation, in the order they were made.
    std::vector<RecordedCall> CallsTo(const std::string& operation) {
        std::vector<RecordedCall> calls;
        for (auto& call : relay.Transport->Calls())
            if (call.Operation == operation) calls.push_back(call);
        return calls;
    }

    template <class T> static std::string ListJson(const std::vector<T>& rows) {
        std::string json = "[";
        for (size_t i = 0; i < rows.size(); ++i)
            json += (i ? "," : "") + Write(rows[i]);
        return json + "]";
    }

    static Vantrel::Application::Relay::RelayFault Unreachable(std::string message = "The install did not answer.") {
        return {.Code = "unreachable", .Message = std::move(message)};
    }
    static Vantrel::Application::Relay::RelayFault AccountingRefusal() {
        return {.Code = "refused",
                .Message = "Accounting is not composed.",
                .Type = "Vantrel.Ziverur.Application.AccountingNotComposedException"};
    }

    // A page in a scene of its own over width x height, for tests that go on handing it input.
    struct Shown {
        std::shared_ptr<Vantrel::UiScene> Scene;
        std::unique_ptr<Vantrel::Gfx::Surface> Surface;
        void Render(int frames) {
            for (int i = 0; i < frames; ++i)
                Scene->Render(Surface->GetCanvas(), 1.0f / 60);
        }
    };
    static Shown Show(const std::shared_ptr<Vantrel::UiElement>& page, int frames = 4, float width = 1280,
                      float height = 820, std::shared_ptr<const Vantrel::ThemeData> theme = nullptr) {
        Shown shown{std::make_shared<Vantrel::UiScene>(),
                    Vantrel::Gfx::Surface::MakeRaster(static_cast<int>(width), static_cast<int>(height), 1)};
        if (theme) shown.Scene->SetTheme(std::move(theme));
        auto root = std::make_shared<Vantrel::Panel>();
        const auto bounds = Vantrel::Gfx::Rect::FromXYWH(0, 0, width, height);
        root->SetBounds(bounds);
        page->SetBounds(bounds);
        root->Children().Add(page);
        shown.Scene->SetRoot(root);
        shown.Render(frames);
        return shown;
    }

    // The page drawn over width x height in a scene of its own (in the given theme, the default one
    // without), after the given number of frames.
    static std::unique_ptr<Vantrel::Gfx::Surface>
    Drawn(const std::shared_ptr<Vantrel::UiElement>& page, int frames = 4, float width = 1280,
          float height = 820, std::shared_ptr<const Vantrel::ThemeData> theme = nullptr) {
        return Show(page, frames, width, height, std::move(theme)).Surface;
    }

    // The list's shown columns once the page is laid out (blade beside it) as in a 1280-px window.
    static std::vector<std::string>
    ColumnsIn1280Window(const std::shared_ptr<Vantrel::Markup::ListPage>& page) {
        // A blade with nothing in it folds on a page this narrow: a record is shown in it, as when one
        // is selected.
        page->View()->Frame()->ShowBlade("Selected", std::nullopt, std::nullopt);
        Drawn(page, 2, PageWidthIn1280Window, PageHeightIn820Window);
        return page->View()->VisibleColumns();
    }
    // The same with nothing selected: the empty blade folds and the list takes its room.
    static std::vector<std::string>
    ColumnsIn1280WindowWithNothingSelected(const std::shared_ptr<Vantrel::Markup::ListPage>& page) {
        Drawn(page, 2, PageWidthIn1280Window, PageHeightIn820Window);
        return page->View()->VisibleColumns();
    }

    RecordingRelay relay;
};

} // namespace ziverur_tests
