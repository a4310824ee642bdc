/*
 * Drives a Pagination control in a test scene, through its setters and through synthetic clicks,
 * and compares the page list, the pages raised by PageChanged and a golden image. The fixture
 * collects raised pages in one vector that starts empty for each test, so a check covers the whole
 * sequence so far. A frame has to run between a page change and the next click, because the slots
 * shift with the page list.
 */
#include "TestSupport/PanelsTestScene.h"

#include "Toolkit/Views/Pagination.h"

#include <climits>
#include <vector>

using namespace Vantrel;

namespace {

class PaginationTest : public Testing::PanelsScene {
protected:
    void SetUp() override {
        PanelsScene::SetUp();
        pager = Add(std::make_shared<Pagination>(), Gfx::Rect::FromXYWH(10, 10, 380, 40));
        pager->PageChanged.Add([this](int32_t page) { raised.push_back(page); });
    }
    // The centre of the n-th slot (0 is the previous chevron).
    static float SlotX(int n) { return 10 + 36.0f * static_cast<float>(n) + 16; }

    std::shared_ptr<Pagination> pager;
    std::vector<int32_t> raised;
};

TEST_F(PaginationTest, CountsPagesAndClampsTheCurrentPage) {
    struct Case {
        int32_t Total, Size, Pages;
    };
    // The last pair guards the rounding up: INT_MAX items at 2 per page need 1073741824 pages, and
    // adding size - 1 to the total first would overflow int32_t. A zero page size or a negative
    // total still gives one page.
    for (const auto& c : std::vector<Case>{{0, 50, 1},
                                           {101, 50, 3},
                                           {100, 50, 2},
                                           {5, 0, 1},
                                           {-4, 10, 1},
                                           {INT_MAX, 1, INT_MAX},
                                           {INT_MAX, 2, INT_MAX / 2 + 1}}) {
        pager->SetTotalItems(c.Total);
        pager->SetPageSize(c.Size);
        EXPECT_EQ(pager->PageCount(), c.Pages) << c.Total << "/" << c.Size;
    }
    pager->SetTotalItems(101);
    pager->SetPageSize(50);
    // With 3 pages, 9 clamps to 3 and raises, 3 again is silent, -2 clamps to 1 and raises, and 0
    // clamps to 1 silently.
    pager->SetCurrentPage(9);
    pager->SetCurrentPage(3);
    pager->SetCurrentPage(-2);
    pager->SetCurrentPage(0);
    EXPECT_EQ(raised, (std::vector<int32_t>{3, 1}));
}

TEST_F(PaginationTest, VisiblePagesUseEllipsesForLongRanges) {
    const int32_t gap = Pagination::Gap;
    pager->SetTotalItems(7 * 50);
    EXPECT_EQ(pager->VisiblePages(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    pager->SetTotalItems(8 * 50);
    EXPECT_EQ(pager->VisiblePages(), (std::vector<int32_t>{1, 2, 3, 4, gap, 8}));
    pager->SetTotalItems(10 * 50);
    const std::vector<std::pair<int32_t, std::vector<int32_t>>> cases = {
        {1, {1, 2, 3, 4, gap, 10}}, {5, {1, gap, 4, 5, 6, gap, 10}}, {10, {1, gap, 7, 8, 9, 10}}};
    for (const auto& [page, expected] : cases) {
        pager->SetCurrentPage(page);
        EXPECT_EQ(pager->VisiblePages(), expected) << page;
    }
}

TEST_F(PaginationTest, ClicksMoveBetweenPages) {
    pager->SetTotalItems(10 * 50);
    Frame();
    // Nothing raised for the current page, the disabled previous chevron or the ellipsis.
    Click(SlotX(0), 30);
    Click(SlotX(1), 30);
    Click(SlotX(5), 30);
    EXPECT_TRUE(raised.empty());
    Click(SlotX(3), 30);
    Frame();
    // Six entries are shown at this point, so slot 7 is the next chevron and page 3 becomes 4.
    Click(SlotX(7), 30);
    Frame();
    Click(SlotX(0), 30);
    EXPECT_EQ(raised, (std::vector<int32_t>{3, 4, 3}));
    // Page 4 drawn last: both chevrons and the pages 1, 3, 4, 5 and 10 take clicks.
    EXPECT_EQ(pager->ClickableSlots().size(), 7u);
}

TEST_F(PaginationTest, Golden) {
    pager->SetTotalItems(10 * 50);
    pager->SetCurrentPage(5);
    auto single = Add(std::make_shared<Pagination>(), Gfx::Rect::FromXYWH(10, 70, 380, 40));
    auto disabled = Add(std::make_shared<Pagination>(), Gfx::Rect::FromXYWH(10, 130, 380, 40));
    disabled->SetTotalItems(120);
    disabled->SetCurrentPage(2);
    disabled->SetIsEnabled(false);
    Settle();
    EXPECT_TRUE(Gfx::Testing::MatchesGolden(*surface, "toolkit/views-pagination"));
}

} // namespace
