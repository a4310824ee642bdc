/*
 * Turns a tree of shared nodes into a flat list of rows, and gives elements only to the rows in or
 * near the view. Flatten rebuilds the row list, the prefix column width and the parent links;
 * layout, key handling, scrolling to a node and the ancestor test run it first, because row
 * indexes and parent links hold only for the tree as last walked. ItemsHost then has LayoutRows
 * bind pooled NodeRow elements to rows, and those elements turn pointer input into calls and
 * events on the tree. Selection changes end in SetSelectedNode, which raises the event and scrolls
 * the node into view.
 */
#include "ViewChrome.h"

#include "Toolkit/Controls/Chip.h"
#include "Toolkit/Core/GlyphFallback.h"
#include "Toolkit/Controls/IconRenderer.h"
#include "Toolkit/Core/TextBlock.h"
#include "Toolkit/Views/TreeView.h"

#include "Gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace Vantrel {

namespace {

constexpr float PrefixGap = 10;
constexpr float GlyphAdvance = 22;
constexpr float BadgeGap = 8;
constexpr float BadgePadding = 10;
constexpr float BadgeHeight = 16;
constexpr float EmptyInset = 12;
constexpr int32_t ExtraRows = 2;

// Every walk gets its own number, so that a node's stamp says whether this walk reached it already,
// even when the node also belongs to another tree.
// FNV-1a over a prefix's few bytes: cheaper per node than keeping and comparing a copy of the text.
uint64_t Fingerprint(const std::string& text) {
    uint64_t hash = 14695981039346656037ull ^ text.size();
    for (const char c : text) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed, and
        // would flip the upper bits of the hash as well.
        hash ^= static_cast<uint8_t>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

uint64_t NextWalk() {
    static uint64_t walk = 0;
    return ++walk;
}

} // namespace

// What Flatten keeps from one call to the next.
struct TreeView::State {
    // A node whose children the walk is going through: the next child and whether they show.
    struct Frame {
        TreeNode* Node;
        size_t Next;
        int32_t Depth;
        bool Shown;
    };
    // The walk's stack, kept so that its buffer is reused from frame to frame.
    std::vector<Frame> Stack;
    // The number of the last Flatten. A node whose stamp equals it was reached by that walk, so
    // its m_parent was written then. Descend and AncestorsOf stamp nodes too but leave this number
    // alone, so after them the comparison fails until the next Flatten.
    uint64_t Walk = 0;
};

// A pooled row that LayoutRows binds to a node. A press on it ends in one of three ways: on the
// chevron it toggles the node, past the drag threshold it becomes a drag, and otherwise the click
// selects the node.
class TreeView::NodeRow : public UiElement {
public:
    explicit NodeRow(TreeView& tree) : m_tree(&tree) {}

    // The node as of the last layout: the raw pointer for drawing in the same frame, the weak handle
    // for input, which may arrive after a page dropped the node.
    TreeNode* Node = nullptr;
    std::weak_ptr<TreeNode> Handle;
    int32_t Depth = 0;

    void OnDraw(Gfx::Canvas& canvas) override;
    void OnPointerDown(const PointerEvent& e) override {
        const auto node = Handle.lock();
        const float left = Bounds().Left + static_cast<float>(Depth) * m_tree->Indent();
        // The zone starts at the row's indent and is as wide as the space OnDraw leaves for the
        // chevron, so the two must change together. A leaf has no zone: a press there selects.
        m_chevronPress = node && !node->Children.empty() && e.X >= left && e.X < left + ChevronZone;
        m_pressPoint = {e.X, e.Y};
        m_dragging = false;
        // Cleared on each press, so that a drag whose release brought no click does not swallow
        // the click of a later press.
        m_suppressClick = false;
    }
    void OnPointerMove(const PointerEvent& e) override {
        const auto node = Handle.lock();
        if (!IsPressed() || m_chevronPress || !node) return;
        if (!m_dragging) {
            const float dx = e.X - m_pressPoint.X;
            const float dy = e.Y - m_pressPoint.Y;
            // Squared lengths are compared, which needs no square root: with a threshold of 5, a
            // move of (3, 3) gives 18 against 25 and is still a click. Once m_dragging is set the
            // test is skipped, so moving back near the start does not end the drag.
            if (dx * dx + dy * dy < DragThreshold * DragThreshold) return;
            m_dragging = true;
        }
        m_tree->NodeDragged.Raise(node, {e.X, e.Y});
    }
    void OnPointerUp(const PointerEvent& e) override {
        if (!m_dragging) return;
        // Set before the drop is raised, so that a click arriving after this release does not also
        // change the selection.
        m_suppressClick = true;
        m_dragging = false;
        auto target = m_tree->NodeAt({e.X, e.Y});
        // Either node may be null: the dragged one if it was dropped from the tree meanwhile, the
        // target if the pointer is over no row.
        m_tree->NodeDropped.Raise(Handle.lock(), target);
    }
    void OnClick() override {
        if (m_suppressClick) {
            m_suppressClick = false;
            return;
        }
        auto node = Handle.lock();
        if (!node) return;
        if (m_chevronPress) {
            m_tree->SetExpanded(node, !node->IsExpanded);
        } else {
            m_tree->SetSelectedNode(node);
        }
    }

private:
    TreeView* m_tree;
    bool m_chevronPress = false;
    bool m_dragging = false;
    bool m_suppressClick = false;
    Gfx::Point m_pressPoint;
};

class TreeView::ItemsHost : public UiElement {
public:
    explicit ItemsHost(TreeView& tree) : m_tree(&tree) {}
    std::vector<std::shared_ptr<NodeRow>> Pool;
    void OnDraw(Gfx::Canvas&) override {}
    void Layout() override {
        // Rows are created and placed before the base layout runs, so that it already finds them
        // among the children.
        m_tree->LayoutRows(*this);
        UiElement::Layout();
    }

private:
    TreeView* m_tree;
};

TreeView::TreeView() : m_state(std::make_shared<State>()) {
    SetCornerRadius(TreeRadius);
    SetIsFocusable(true);
    m_host = std::make_shared<ItemsHost>(*this);
    m_emptyText = std::make_shared<TextBlock>();
    m_emptyText->SetFontSize(12.5f);
    // The message lies over the host, so it must let pointer input through.
    m_emptyText->SetIsHitTestVisible(false);
    Children().Add(m_host);
    Children().Add(m_emptyText);
}

int32_t TreeView::PoolSize() const {
    return static_cast<int32_t>(m_host->Pool.size());
}

// Rows and parent links are raw pointers; this gets back an owning one for the selection. The
// result is null when no shared_ptr owns the node.
TreeView::NodePtr TreeView::Shared(const TreeNode* node) {
    if (!node) return nullptr;
    return std::const_pointer_cast<TreeNode>(node->weak_from_this().lock());
}

std::optional<std::string> TreeView::NodeId(const TreeNode& node) const {
    // A set m_nodeId decides alone, even when it returns nothing, and such a node has no id.
    // Otherwise a string Tag comes before the text, so nodes with equal text and no string Tag
    // share an id.
    if (m_nodeId) return m_nodeId(node);
    if (const auto* tag = node.Tag.TryAs<std::string>()) return *tag;
    return node.Text;
}

std::optional<std::string> TreeView::ShownEmptyMessage() const {
    // Counts the entries of m_nodes, so a list holding only null pointers shows no message.
    return m_nodes.empty() ? m_emptyMessage : std::nullopt;
}

// --- walks ---------------------------------------------------------------------------------------------

void TreeView::Descend(const std::function<bool(const NodePtr&)>& visit) {
    const uint64_t walk = NextWalk();
    std::vector<const NodePtr*> stack;
    // Pushed in reverse, because the last one pushed is popped first: roots A, B go on as B, A and
    // come off as A, B.
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it)
        stack.push_back(&*it);
    while (!stack.empty()) {
        const NodePtr& node = *stack.back();
        stack.pop_back();
        if (!node) continue;
        if (node->m_visitStamp == walk) {
            m_faults.Report("A tree node is reachable more than once (or from itself); it is shown once.");
            continue;
        }
        node->m_visitStamp = walk;
        if (!visit(node)) return;
        for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it)
            stack.push_back(&*it);
    }
}

void TreeView::Flatten() {
    auto& s = *m_state;
    const uint64_t walk = NextWalk();
    s.Walk = walk;
    m_rows.clear();
    m_prefixWidth = 0;
    std::optional<Gfx::Font> font;
    // Below any real width, so that a tree without prefixes can be told from one whose widest
    // prefix measures 0.
    float widest = -1;
    auto measure = [&](TreeNode& node) {
        const auto& prefix = *node.Prefix;
        const uint64_t fingerprint = Fingerprint(prefix);
        // The width is measured again only when the font size or the prefix text has changed. The
        // font itself is made at most once a walk, and not at all when every width is cached.
        if (node.m_measuredSize != m_fontSize || node.m_measuredPrefix != fingerprint) {
            if (!font) font = Theme().Typography.Font(m_fontSize);
            node.m_measuredPrefix = fingerprint;
            node.m_measuredSize = m_fontSize;
            node.m_measuredWidth = GlyphFallback::Measure(prefix, *font);
        }
        return node.m_measuredWidth;
    };

    // One walk over every node: collapsed subtrees too, for the prefix column and the parents, but only
    // expanded ones become rows. A node is handled when its parent's frame reaches it, so leaves (most
    // nodes) never go on the stack; the parent is written then too, touching each node's memory once.
    const auto reach = [&](TreeNode& node, TreeNode* parent, int32_t depth, bool shown) {
        if (node.m_visitStamp == walk) {
            m_faults.Report("A tree node is reachable more than once (or from itself); it is shown once.");
            return false;
        }
        node.m_visitStamp = walk;
        node.m_parent = parent;
        if (shown) m_rows.push_back({&node, depth});
        if (node.Prefix && !node.Prefix->empty()) widest = std::max(widest, measure(node));
        return true;
    };
    auto& frames = s.Stack;
    for (const auto& root : m_nodes) {
        if (!root || !reach(*root, nullptr, 0, true)) continue;
        frames.clear();
        // Shown is about the children, not the node: the root is a row in any case, and its
        // children are rows only if it is expanded. Further down, one collapsed ancestor makes it
        // false for the whole subtree.
        if (!root->Children.empty()) frames.push_back({root.get(), 0, 0, root->IsExpanded});
        while (!frames.empty()) {
            auto& frame = frames.back();
            const auto& children = frame.Node->Children;
            if (frame.Next >= children.size()) {
                frames.pop_back();
                continue;
            }
            // Next moves on before the child is handled, so the walk resumes at the following
            // sibling once the child's subtree is done.
            TreeNode* child = children[frame.Next++].get();
            if (frame.Next < children.size()) __builtin_prefetch(children[frame.Next].get());
            const int32_t depth = frame.Depth + 1;
            const bool shown = frame.Shown;
            if (!child || !reach(*child, frame.Node, depth, shown)) continue;
            // The push may move the stack's buffer, so frame must not be used after it.
            if (!child->Children.empty()) frames.push_back({child, 0, depth, shown && child->IsExpanded});
        }
    }
    // With a widest prefix of 24 the column is 34. Collapsed nodes count too, so expanding one
    // does not shift the text of the others.
    m_prefixWidth = widest < 0 ? 0 : widest + PrefixGap;
}

int32_t TreeView::RowIndexOf(const TreeNode* node) const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].Node == node) return static_cast<int32_t>(i);
    return -1;
}

bool TreeView::IsAncestorOf(const TreeNode& ancestor, const TreeNode& node) {
    // A fresh walk: the parent links of an older one may name nodes a page has dropped since.
    Flatten();
    // The parent links of the last walk; a cycle among them is cut by counting steps.
    const TreeNode* current = &node;
    for (size_t steps = 0; steps <= m_rows.size() + 1 && current->m_visitStamp == m_state->Walk; ++steps) {
        // The step up comes before the comparison, so a node is not its own ancestor.
        current = current->m_parent;
        if (!current) return false;
        if (current == &ancestor) return true;
    }
    return false;
}

// Returns the path from the root down to the parent: for A > B > C and node C it is A, B. It is
// empty for a root and also for a node that is not in the tree. The parent links are not used, so
// no Flatten is needed first.
std::vector<TreeView::NodePtr> TreeView::AncestorsOf(const TreeNode& node) {
    // A depth-first walk that keeps the current path.
    std::vector<NodePtr> path;
    std::vector<std::pair<const NodePtr*, size_t>> stack;
    const uint64_t walk = NextWalk();
    // Iterative: each frame of the stack is a node and the index of its next child.
    for (const auto& root : m_nodes) {
        if (!root) continue;
        if (root.get() == &node) return {};
        path.clear();
        stack.clear();
        if (root->m_visitStamp == walk) continue;
        root->m_visitStamp = walk;
        stack.push_back({&root, 0});
        // path and stack grow and shrink together, so path holds the nodes whose children are
        // being searched.
        path.push_back(root);
        while (!stack.empty()) {
            auto& [current, next] = stack.back();
            const auto& children = (*current)->Children;
            if (next >= children.size()) {
                stack.pop_back();
                path.pop_back();
                continue;
            }
            const NodePtr& child = children[next++];
            if (!child) continue;
            if (child.get() == &node) return path;
            if (child->m_visitStamp == walk) continue;
            child->m_visitStamp = walk;
            stack.push_back({&child, 0});
            path.push_back(child);
        }
    }
    return {};
}

// --- selection and expansion ---------------------------------------------------------------------------

void TreeView::SetSelectedNode(NodePtr value) {
    if (value == m_selected) return;
    m_selected = std::move(value);
    // m_selected is already the new node here, so a handler that reads the selection sees it. It
    // is tested again afterwards, since a handler may have changed or cleared it.
    SelectedNodeChanged.Raise(m_selected);
    if (m_selected) ScrollToNode(*m_selected);
}

std::optional<std::string> TreeView::SelectedId() const {
    if (!m_selected) return std::nullopt;
    return NodeId(*m_selected);
}

void TreeView::SetSelectedId(const std::optional<std::string>& id) {
    if (!id) {
        SetSelectedNode(nullptr);
        return;
    }
    NodePtr match;
    Descend([&](const NodePtr& node) {
        // The first match in display order wins when several nodes share an id.
        if (NodeId(*node) != id) return true;
        match = node;
        return false;
    });
    if (match) {
        // Opened before the selection is set, because ScrollToNode finds only nodes that are rows.
        // The flags are written directly, so NodeExpandedChanged is not raised for them. An id
        // that matches nothing clears the selection.
        for (const auto& ancestor : AncestorsOf(*match))
            ancestor->IsExpanded = true;
    }
    SetSelectedNode(match);
}

vt::ReadOnlyList<std::string> TreeView::ExpandedIds() {
    std::vector<std::string> ids;
    Descend([&](const NodePtr& node) {
        if (node->IsExpanded)
            if (auto id = NodeId(*node)) ids.push_back(std::move(*id));
        return true;
    });
    return vt::ReadOnlyList<std::string>(std::move(ids));
}

void TreeView::SetExpandedIds(const std::vector<std::string>& ids) {
    const std::unordered_set<std::string> wanted(ids.begin(), ids.end());
    // Changes are collected first and applied after the walk, since SetExpanded may run Flatten,
    // which restamps the nodes, and raises events whose handlers may alter the tree. Nodes not
    // named in ids are collapsed.
    std::vector<std::pair<NodePtr, bool>> changes;
    Descend([&](const NodePtr& node) {
        const auto id = NodeId(*node);
        const bool expand = id && wanted.count(*id) != 0;
        if (node->IsExpanded != expand) changes.emplace_back(node, expand);
        return true;
    });
    for (const auto& [node, expand] : changes)
        SetExpanded(node, expand);
}

void TreeView::SetExpanded(const NodePtr& node, bool expanded) {
    if (!node || node->IsExpanded == expanded) return;
    node->IsExpanded = expanded;
    if (!expanded && m_selected && m_selected != node) {
        // A selection found below the collapsing node moves up to it, so SelectedNodeChanged comes
        // before NodeExpandedChanged.
        if (IsAncestorOf(*node, *m_selected)) SetSelectedNode(node);
    }
    NodeExpandedChanged.Raise(node, expanded);
}

TreeView::NodePtr TreeView::NodeAt(Gfx::Point point) {
    // Only pooled rows are searched, so the answer reflects the last layout. Spare rows have no
    // node and are passed over.
    for (const auto& row : m_host->Pool) {
        if (row->Node && row->IsHitTestVisible() && row->Bounds().Contains(point.X, point.Y))
            return row->Handle.lock();
    }
    return nullptr;
}

void TreeView::ScrollToNode(const TreeNode& node) {
    Flatten();
    const int32_t i = RowIndexOf(&node);
    // A node under a collapsed ancestor has no row, so there is nothing to scroll to.
    if (i < 0) return;
    const double top = static_cast<double>(i) * m_rowHeight + HostInset;
    Scroll().IntoView(top, m_rowHeight, Bounds().Height());
}

// --- layout and drawing --------------------------------------------------------------------------------

double TreeView::ExtentHeight() const {
    return static_cast<double>(m_rows.size()) * m_rowHeight + 2 * HostInset;
}

void TreeView::Layout() {
    // Must come first: LayoutRows reads m_rows and does not rebuild it.
    Flatten();
    const auto& b = Bounds();
    m_host->Place(
        Gfx::Rect::FromLTRB(b.Left, b.Top, std::max(b.Left, b.Right - VerticalScroll::BarWidth), b.Bottom));
    m_host->SetIsArranged(true);
    const auto message = ShownEmptyMessage();
    if (message && !message->empty()) {
        if (m_emptyText->Text() != *message) m_emptyText->SetText(*message);
        m_emptyText->Place(Gfx::Rect::FromLTRB(b.Left + EmptyInset, b.Top + EmptyInset, b.Right - EmptyInset,
                                               std::max(b.Top + EmptyInset, b.Bottom)));
    } else {
        if (!m_emptyText->Text().empty()) m_emptyText->SetText({});
        m_emptyText->Place({});
    }
    m_emptyText->SetIsArranged(true);
    Panel::Layout();
}

void TreeView::LayoutRows(ItemsHost& host) {
    auto& scroll = Scroll();
    const auto& b = Bounds();
    scroll.Clamp(ExtentHeight(), b.Height());
    const auto count = static_cast<int32_t>(m_rows.size());
    // Only the rows in view get elements; the pool grows to the most rows seen at once.
    const int32_t first =
        std::clamp(static_cast<int32_t>(std::floor((scroll.Offset() - HostInset) / m_rowHeight)), 0, count);
    const int32_t needed =
        std::min(count - first, static_cast<int32_t>(std::ceil(b.Height() / m_rowHeight)) + ExtraRows);
    while (static_cast<int32_t>(host.Pool.size()) < needed) {
        auto row = std::make_shared<NodeRow>(*this);
        host.Pool.push_back(row);
        host.Children().Add(std::move(row));
    }
    const auto& hb = host.Bounds();
    const double origin = static_cast<double>(b.Top) + HostInset - scroll.Offset();
    for (size_t k = 0; k < host.Pool.size(); ++k) {
        auto& row = *host.Pool[k];
        const int32_t i = first + static_cast<int32_t>(k);
        if (static_cast<int32_t>(k) < needed) {
            const auto& visible = m_rows[static_cast<size_t>(i)];
            // A new node may get the address of one that was freed, so equal pointers do not prove
            // the same node; an expired handle reveals that case.
            if (row.Node != visible.Node || row.Handle.expired()) {
                row.Node = visible.Node;
                row.Handle = visible.Node->weak_from_this();
            }
            row.Depth = visible.Depth;
            // Computed in double and narrowed last: a million rows of 28 reach 28,000,000, beyond
            // the 16,777,216 up to which float holds every whole number.
            const auto top = static_cast<float>(origin + static_cast<double>(i) * m_rowHeight);
            row.SetIsHitTestVisible(true);
            row.Place(Gfx::Rect::FromLTRB(hb.Left + HostInset, top, hb.Right - HostInset, top + m_rowHeight));
        } else {
            // Spare rows let go of their node, so that neither drawing nor NodeAt follows a stale
            // pointer.
            row.Node = nullptr;
            row.Handle.reset();
            row.SetIsHitTestVisible(false);
            row.Place({});
        }
        row.SetIsArranged(true);
    }
}

void TreeView::NodeRow::OnDraw(Gfx::Canvas& canvas) {
    if (!Node) return;
    const auto& theme = m_tree->Theme();
    const auto& c = theme.Colors;
    const auto& b = Bounds();
    const bool selected = m_tree->SelectedNode().get() == Node;
    const bool enabled = IsEffectivelyEnabled();
    if (selected) {
        ViewChrome::FillRow(canvas, b,
                            enabled ? m_tree->SelectionBackground().value_or(c.Accent) : c.AccentDisabled);
    } else if (IsHovered() && enabled) {
        ViewChrome::FillRow(canvas, b, ViewChrome::HoverFill(theme));
    }
    const auto selectedText = m_tree->SelectionTextColor().value_or(c.TextOnAccent);
    const auto text = !enabled ? c.TextDisabled : selected ? selectedText : c.Text;
    const auto muted = !enabled ? c.TextDisabled : selected ? selectedText : c.TextMuted;
    const float cy = b.CenterY();
    float x = b.Left + static_cast<float>(Depth) * m_tree->Indent();
    if (!Node->Children.empty()) {
        IconRenderer::Draw(canvas, Node->IsExpanded ? IconGlyph::ChevronDown : IconGlyph::ChevronRight,
                           Gfx::Rect::FromXYWH(x + 2, cy - 7, 14, 14), muted, 1.5f);
    }
    x += ChevronZone;
    const auto font = theme.Typography.Font(m_tree->FontSize());
    const float baseline = ViewChrome::Baseline(font, cy);
    if (Node->Prefix && !Node->Prefix->empty()) {
        const auto color = selected ? selectedText : Node->PrefixColor.value_or(muted);
        GlyphFallback::Draw(canvas, *Node->Prefix, x, baseline, Gfx::TextAlign::Left, font,
                            Gfx::Paint(enabled ? color : c.TextDisabled, true));
        // Advances by the shared column width, not this prefix's own, so that texts at the same
        // depth line up. A prefix takes precedence over a glyph.
        x += m_tree->PrefixColumnWidth();
    } else if (Node->Glyph != IconGlyph::None) {
        const auto color = enabled ? Node->IconColor.value_or(text) : text;
        IconRenderer::Draw(canvas, Node->Glyph, Gfx::Rect::FromXYWH(x, cy - 8, 16, 16), color, 1.4f);
        x += GlyphAdvance;
    }
    GlyphFallback::Draw(canvas, Node->Text, x, baseline, Gfx::TextAlign::Left, font, Gfx::Paint(text, true));
    if (Node->Badge && !Node->Badge->empty()) {
        // Two sizes below the text but at least 8: a font of 13 gives 11, one of 9 gives 8.
        const auto badgeFont = theme.Typography.Font(std::max(8.0f, m_tree->FontSize() - 2));
        const float left = x + GlyphFallback::Measure(Node->Text, font) + BadgeGap;
        const float width = GlyphFallback::Measure(*Node->Badge, badgeFont) + BadgePadding;
        const auto color = selected ? selectedText : Node->BadgeColor.value_or(c.TextMuted);
        ChipRenderer::Draw(canvas, Gfx::Rect::FromXYWH(left, cy - BadgeHeight / 2, width, BadgeHeight),
                           *Node->Badge, color, badgeFont);
    }
}

Gfx::Color TreeView::ResolveBackground(const ColorTokens& colors) const {
    return ViewChrome::Background(*this, colors);
}

void TreeView::OnDraw(Gfx::Canvas& canvas) {
    if (m_chromeless) return;
    ViewChrome::DrawBox(canvas, *this, CornerRadius());
}

bool TreeView::OnContextRequested(const PointerEvent& e) {
    if (!NodeContextRequested.HasHandlers()) return false;
    // The node is null when the request falls on no row, so handlers must expect that.
    NodeContextRequested.Raise(NodeAt({e.X, e.Y}), {e.X, e.Y});
    return true;
}

// --- keys ----------------------------------------------------------------------------------------------

bool TreeView::OnKeyDown(const KeyEvent& e) {
    // Brings the row indexes, and the parent links the Left key uses, up to date.
    Flatten();
    const auto count = static_cast<int32_t>(m_rows.size());
    if (count == 0) return false;
    // A selection that is hidden or gone gives -1 and counts as none, so Down then takes the first
    // row and Up the last.
    const int32_t i = m_selected ? RowIndexOf(m_selected.get()) : -1;
    if (const auto row = ViewChrome::NavigatedIndex(e.Key, i, count)) {
        SetSelectedNode(Shared(m_rows[static_cast<size_t>(*row)].Node));
        return true;
    }
    switch (e.Key) {
    case Key::Left: {
        if (!m_selected) return false;
        if (m_selected->IsExpanded && !m_selected->Children.empty()) {
            SetExpanded(m_selected, false);
        } else if (m_selected->m_visitStamp == m_state->Walk && m_selected->m_parent) {
            SetSelectedNode(Shared(m_selected->m_parent));
        }
        return true;
    }
    case Key::Right: {
        if (!m_selected) return false;
        // On a leaf the key does nothing but still counts as handled, unlike Enter below.
        if (m_selected->Children.empty()) return true;
        if (m_selected->IsExpanded) {
            SetSelectedNode(m_selected->Children.front());
        } else {
            SetExpanded(m_selected, true);
        }
        return true;
    }
    case Key::Enter:
        if (!m_selected || m_selected->Children.empty()) return false;
        SetExpanded(m_selected, !m_selected->IsExpanded);
        return true;
    default:
        return false;
    }
}

double TreeView::ScrollExtent() {
    return ExtentHeight();
}

} // namespace Vantrel
