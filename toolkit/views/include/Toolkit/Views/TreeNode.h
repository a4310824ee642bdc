#pragma once

// One node of a tree view: a label with an optional glyph or coloured prefix, a badge pill, and child
// nodes. A plain object that the tree only reads; writes show at the next frame.

#include "Toolkit/Controls/IconGlyph.h"

#include "Gfx/Color.h"

#include "vt/object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel {

class TreeView;

class TreeNode : public std::enable_shared_from_this<TreeNode> {
public:
    TreeNode() = default;
    explicit TreeNode(std::string text) : Text(std::move(text)) {}
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

private:
    // (Declared first, with the fields every walk reads, packed so that a walk touches as few cache
    // lines of each node as possible.)
    friend class TreeView;
    // Bookkeeping of the tree's walks: the walk that last reached the node (so that a node reachable
    // twice, or from itself, is visited once) and the parent that walk found for it.
    uint64_t m_visitStamp = 0;
    TreeNode* m_parent = nullptr;
    // The font size and width of the prefix as last measured, and a fingerprint of its text: a walk
    // measures again only a prefix that changed.
    float m_measuredSize = -1;
    float m_measuredWidth = 0;
    uint64_t m_measuredPrefix = 0;

public:
    // Direct writes show at the next frame and raise nothing.
    bool IsExpanded = false;
    std::optional<std::string> Prefix;
    std::vector<std::shared_ptr<TreeNode>> Children;

public:
    std::string Text;
    // Drawn before the label only when the node has no prefix.
    IconGlyph Glyph = IconGlyph::None;
    // Unset follows the row's text colour.
    std::optional<Gfx::Color> IconColor;
    std::optional<Gfx::Color> PrefixColor;
    std::optional<std::string> Badge;
    std::optional<Gfx::Color> BadgeColor;
    // Application data; a text tag is also the node's default id.
    vt::Object Tag;
};

} // namespace Vantrel
