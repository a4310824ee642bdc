#pragma once

// A hierarchy of nodes as indented rows with expander chevrons, optional glyphs, a coloured prefix
// column and badge pills; single selection, expansion by click or keys, selection and expansion by
// stable string ids (so a page can restore its state after rebuilding the nodes), a context request
// per node, and dragging a node onto another. Only the rows in view have elements, from a pool that
// never shrinks; each frame's walk visits every node once, and a node reachable twice or from itself
// is reported once and shown only where it was first reached.

#include "Toolkit/Views/TreeNode.h"
#include "Toolkit/Views/ViewItem.h"
#include "Toolkit/Views/VirtualScrollPanel.h"

#include "vt/collections.h"
#include "vt/event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class TextBlock;

class TreeView : public VirtualScrollPanel {
public:
    using NodePtr = std::shared_ptr<TreeNode>;
    using IdFunction = std::function<std::optional<std::string>(const TreeNode&)>;
    static constexpr float TreeRadius = 8;
    static constexpr float HostInset = 4;
    static constexpr float ChevronZone = 20;
    static constexpr float DragThreshold = 6;

    struct VisibleRow {
        TreeNode* Node = nullptr;
        int32_t Depth = 0;
    };

    TreeView();

    std::vector<NodePtr>& Nodes() { return m_nodes; }
    const std::vector<NodePtr>& Nodes() const { return m_nodes; }
    float RowHeight() const { return m_rowHeight; }
    void SetRowHeight(float value) { m_rowHeight = value; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float value) { m_fontSize = value; }
    float Indent() const { return m_indent; }
    void SetIndent(float value) { m_indent = value; }
    const std::optional<Gfx::Color>& SelectionBackground() const { return m_selectionBackground; }
    void SetSelectionBackground(std::optional<Gfx::Color> value) { m_selectionBackground = value; }
    const std::optional<Gfx::Color>& SelectionTextColor() const { return m_selectionTextColor; }
    void SetSelectionTextColor(std::optional<Gfx::Color> value) { m_selectionTextColor = value; }
    const NodePtr& SelectedNode() const { return m_selected; }
    // A different node raises SelectedNodeChanged and scrolls it into view.
    void SetSelectedNode(NodePtr value);
    // Unset: the node's tag when it is a text, else its text.
    void SetNodeId(IdFunction value) { m_nodeId = std::move(value); }
    const IdFunction& NodeIdSelector() const { return m_nodeId; }
    std::optional<std::string> NodeId(const TreeNode& node) const;
    std::optional<std::string> SelectedId() const;
    // Selects the first node with the id (expanding its ancestors silently); nothing or an unknown id
    // clears the selection.
    void SetSelectedId(const std::optional<std::string>& id);
    vt::ReadOnlyList<std::string> ExpandedIds();
    // Expands exactly the nodes whose ids are listed, raising an event per change.
    void SetExpandedIds(const std::vector<std::string>& ids);
    const std::optional<std::string>& EmptyMessage() const { return m_emptyMessage; }
    void SetEmptyMessage(std::optional<std::string> value) { m_emptyMessage = std::move(value); }
    std::optional<std::string> ShownEmptyMessage() const;
    bool Chromeless() const { return m_chromeless; }
    void SetChromeless(bool value) { m_chromeless = value; }
    ViewFaults& Faults() { return m_faults; }

    vt::Event<NodePtr> SelectedNodeChanged;
    vt::Event<NodePtr, bool> NodeExpandedChanged;
    vt::Event<NodePtr, Gfx::Point> NodeContextRequested;
    vt::Event<NodePtr, Gfx::Point> NodeDragged;
    vt::Event<NodePtr, NodePtr> NodeDropped;

    void SetExpanded(const NodePtr& node, bool expanded);
    // The path from a root down to the node's parent (empty for a root or an unknown node).
    std::vector<NodePtr> AncestorsOf(const TreeNode& node);
    bool IsAncestorOf(const TreeNode& ancestor, const TreeNode& node);
    NodePtr NodeAt(Gfx::Point point);
    void ScrollToNode(const TreeNode& node);
    // Rebuilds the visible rows and the parents from the nodes as they are now.
    void Flatten();
    const std::vector<VisibleRow>& VisibleRows() const { return m_rows; }
    float PrefixColumnWidth() const { return m_prefixWidth; }
    int32_t PoolSize() const;

    void Layout() override;
    void OnDraw(Gfx::Canvas& canvas) override;
    bool OnKeyDown(const KeyEvent& e) override;
    bool OnContextRequested(const PointerEvent& e) override;
    Gfx::Color ResolveBackground(const ColorTokens& colors) const override;

protected:
    double ScrollExtent() override;

private:
    class ItemsHost;
    class NodeRow;
    struct State;

    // Calls visit(node, depth, parent) for every node once, in pre-order, expanded or not.
    void Descend(const std::function<bool(const NodePtr&)>& visit);
    NodePtr Shared(const TreeNode* node);
    int32_t RowIndexOf(const TreeNode* node) const;
    double ExtentHeight() const;
    void LayoutRows(ItemsHost& host);

    std::vector<NodePtr> m_nodes;
    float m_rowHeight = 26;
    float m_fontSize = 13;
    float m_indent = 18;
    std::optional<Gfx::Color> m_selectionBackground;
    std::optional<Gfx::Color> m_selectionTextColor;
    NodePtr m_selected;
    IdFunction m_nodeId;
    std::optional<std::string> m_emptyMessage;
    bool m_chromeless = false;
    std::vector<VisibleRow> m_rows;
    float m_prefixWidth = 0;
    ViewFaults m_faults;
    std::shared_ptr<State> m_state;
    std::shared_ptr<ItemsHost> m_host;
    std::shared_ptr<TextBlock> m_emptyText;
};

} // namespace Vantrel
