#pragma once

// What the list page tests share over the page under test: rows as its queries port's answer, the
// page loaded with them, and what the page shows (the empty list's sentence, a row, the create
// button, an action of its blade). A test makes its page in Page, with or without a queries port.

#include "ScreenFixture.h"

#include "Markup/Entity/MainViewContract.h"

#include "Toolkit/Views/ViewItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ziverur_tests {

template <class PageT, class RowT> class ListPageTest : public ScreenTest {
protected:
    // The port whose ListAsync answers the rows ("IYardQueries").
    explicit ListPageTest(std::string queriesPort) : m_queriesPort(std::move(queriesPort)) {}

    virtual std::shared_ptr<PageT> Page(bool withQueries = true) = 0;

    void Answer(const std::vector<RowT>& rows) { relay.Transport->Value(m_queriesPort, "ListAsync", ListJson(rows)); }
    std::shared_ptr<PageT> Loaded(const std::vector<RowT>& rows) {
        Answer(rows);
        auto page = Page();
        page->RequeryAsync().GetResult();
        return page;
    }

    static std::string Empty(PageT& page) { return page.View()->List()->EmptyMessage().value_or(""); }
    static Vantrel::ViewItem Item(PageT& page, size_t i) { return page.View()->List()->Items()[i]; }
    static bool PrimaryEnabled(PageT& page) {
        auto primary = page.View()->Frame()->PrimaryButton();
        return primary && primary->IsEnabled();
    }
    static const Vantrel::Markup::MainViewAction& Action(PageT& page, const std::string& name) {
        const auto& actions = page.View()->Contract().Blade.Actions;
        auto found = std::find_if(actions.begin(), actions.end(), [&](const auto& a) { return a.Name == name; });
        EXPECT_NE(found, actions.end()) << name;
        return *found;
    }

private:
    std::string m_queriesPort;
};

} // namespace ziverur_tests
