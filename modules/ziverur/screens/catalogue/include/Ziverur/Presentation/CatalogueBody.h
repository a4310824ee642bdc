#pragma once

// The body the catalogue dialogs share: a lead line, the dialog's filters beside a search box, a grid
// of catalogue rows with a tick column, a pager, the footer line with its counts beside Cancel and
// Add, and a constant hint under them. It only places and holds its elements; what they show and do
// is the dialog's.

#include "Toolkit/Controls/Button.h"
#include "Toolkit/Controls/SearchBox.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/Panel.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/DataGrid.h"
#include "Toolkit/Views/Pagination.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Ziverur::Presentation {

class CatalogueBody final : public Panel, public IDialogContent {
public:
    // A filter control and the width it takes in the filter row.
    using Filter = std::pair<std::shared_ptr<UiElement>, float>;
    using CellFunction = std::function<std::string(const ViewItem&, const std::string&)>;

    static constexpr float Height = 520;
    static constexpr float SearchWidth = 240;
    static constexpr float AddWidth = 150;
    static constexpr float CancelWidth = 84;

    // A null filter list is an argument error naming "filters".
    CatalogueBody(const std::vector<Filter>* filters, std::string hint, std::shared_ptr<Button> cancel,
                  std::shared_ptr<Button> add);

    const std::shared_ptr<TextBlock>& Lead() const { return m_lead; }
    const std::vector<Filter>& Filters() const { return m_filters; }
    const std::shared_ptr<SearchBox>& Search() const { return m_search; }
    const std::shared_ptr<DataGrid>& Grid() const { return m_grid; }
    const std::shared_ptr<Pagination>& Pager() const { return m_pager; }
    const std::shared_ptr<TextBlock>& Footer() const { return m_footer; }
    const std::shared_ptr<TextBlock>& Hint() const { return m_hint; }
    const std::shared_ptr<Button>& CancelButton() const { return m_cancel; }
    const std::shared_ptr<Button>& AddButton() const { return m_add; }

    // A catalogue column: shown, never sorted or filtered by the grid, its text from the cell function
    // under its key.
    static std::shared_ptr<DataGridColumn> Column(std::string key, std::string header, GridLength width,
                                                  CellFunction cell, bool mono = false,
                                                  Gfx::TextAlign align = Gfx::TextAlign::Left);
    // "12 shown · 3 picked · 40 already in your list"; picks the rows shown do not hold are counted
    // apart ("3 picked (2 not shown)"), so that a filter never hides what Add would send.
    static std::string Counts(int64_t shown, int64_t picked, int64_t hidden, int64_t already,
                              const std::string& where);
    // The filters of a dialog narrowed by kind and by one more choice: the kinds as segments of that
    // width, the first picked, then a choice list holding only `all` (picked), 170 px wide.
    static std::vector<Filter> KindsAndChoice(std::vector<std::string> kinds, float kindsWidth,
                                              std::string all);
    // "Add" with no picks, else "Add 1 place" or "Add 2 places".
    static std::string AddLabel(int64_t picks, const std::string& singular, const std::string& plural);
    // The pager's width for the number of pages: at most nine buttons' room.
    static float PagerWidth(int32_t pages);

    float PreferredHeight() const override { return Height; }
    void Layout() override;

private:
    std::shared_ptr<TextBlock> m_lead;
    std::vector<Filter> m_filters;
    std::shared_ptr<SearchBox> m_search;
    std::shared_ptr<DataGrid> m_grid;
    std::shared_ptr<Pagination> m_pager;
    std::shared_ptr<TextBlock> m_footer;
    std::shared_ptr<TextBlock> m_hint;
    std::shared_ptr<Button> m_cancel;
    std::shared_ptr<Button> m_add;
};

} // namespace Vantrel::Ziverur::Presentation
