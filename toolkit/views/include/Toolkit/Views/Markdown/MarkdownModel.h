#pragma once

// The parsed form of a markdown document: a flat list of top-level blocks, container blocks (quotes,
// list items) holding nested block lists, and text-bearing blocks holding their inline content
// already resolved into styled runs, so whoever draws them never sees inline markdown syntax.
//
// The blocks are immutable value records of one hierarchy. Equality compares the dynamic type
// first, then every member; list members compare by identity of the list object, so two blocks that
// carry lists are equal only when they share them (a block kept from an earlier parse), while code
// blocks and thematic breaks compare by value. The printed form is the usual record one:
// "MdThematicBreak { Source = --- }".

#include "Toolkit/Controls/RichTextRun.h"

#include "vt/collections.h"
#include "vt/enum.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace Vantrel::Markdown {

using MdInlines = vt::ReadOnlyList<RichTextRun>;

class MdBlock;
using MdBlockPtr = std::shared_ptr<const MdBlock>;
using MdBlocks = vt::ReadOnlyList<MdBlockPtr>;

class MdBlock {
public:
    virtual ~MdBlock() = default;

    // The input lines the block covers, joined with "\n", after line-ending normalisation.
    std::string Source;

    virtual std::string_view TypeShortName() const = 0;
    // Same dynamic type and equal members.
    virtual bool Equals(const MdBlock& other) const;
    virtual size_t GetHashCode() const;
    std::string ToString() const;

protected:
    explicit MdBlock(std::string source) : Source(std::move(source)) {}
    MdBlock(const MdBlock&) = default;
    // The members after Source, each as ", Name = value".
    virtual void AppendMembers(std::string& out) const;
};

bool operator==(const MdBlock& a, const MdBlock& b);
std::ostream& operator<<(std::ostream& stream, const MdBlock& block);

class MdHeading final : public MdBlock {
public:
    MdHeading(std::string source, int32_t level, MdInlines inlines)
        : MdBlock(std::move(source)), Level(level), Inlines(std::move(inlines)) {}
    int32_t Level;
    MdInlines Inlines;

    std::string_view TypeShortName() const override { return "MdHeading"; }
    bool Equals(const MdBlock& other) const override;
    size_t GetHashCode() const override;

protected:
    void AppendMembers(std::string& out) const override;
};

class MdParagraph final : public MdBlock {
public:
    MdParagraph(std::string source, MdInlines inlines) : MdBlock(std::move(source)), Inlines(std::move(inlines)) {}
    MdInlines Inlines;

    std::string_view TypeShortName() const override { return "MdParagraph"; }
    bool Equals(const MdBlock& other) const override;
    size_t GetHashCode() const override;

protected:
    void AppendMembers(std::string& out) const override;
};

class MdCodeBlock final : public MdBlock {
public:
    MdCodeBlock(std::string source, std::string language, std::string literal)
        : MdBlock(std::move(source)), Language(std::move(language)), Literal(std::move(literal)) {}
    // The text after the opening fence, trimmed; empty when none was given.
    std::string Language;
    // The code, lines joined by "\n", with no trailing line break.
    std::string Literal;

    std::string_view TypeShortName() const override { return "MdCodeBlock"; }
    bool Equals(const MdBlock& other) const override;
    size_t GetHashCode() const override;

protected:
    void AppendMembers(std::string& out) const override;
};

class MdBlockquote final : public MdBlock {
public:
    MdBlockquote(std::string source, MdBlocks blocks) : MdBlock(std::move(source)), Blocks(std::move(blocks)) {}
    MdBlocks Blocks;

    std::string_view TypeShortName() const override { return "MdBlockquote"; }
    bool Equals(const MdBlock& other) const override;
    size_t GetHashCode() const override;

protected:
    void AppendMembers(std::string& out) const override;
};

// One item of a list; not itself a block.
struct MdListItem {
    MdBlocks Blocks;
};
bool operator==(const MdListItem& a, const MdListItem& b);
std::string ToString(const MdListItem& item);
std::ostream& operator<<(std::ostream& stream, const MdListItem& item);

class MdList final : public MdBlock {
public:
    MdList(std::string source, bool ordered, int32_t start, vt::ReadOnlyList<MdListItem> items)
        : MdBlock(std::move(source)), Ordered(ordered), Start(start), Items(std::move(items)) {}
    bool Ordered;
    // The first item's number for a numbered list (at least 1); 1 for a bullet list.
    int32_t Start;
    vt::ReadOnlyList<MdListItem> Items;

    std::string_view TypeShortName() const override { return "MdList"; }
    bool Equals(const MdBlock& other) const override;
    size_t GetHashCode() const override;

protected:
    void AppendMembers(std::string& out) const override;
};

VT_DEFINE_ENUM(MdAlign, int32_t, "Vantrel.Markdown.MdAlign", (Left, Center, Right))

using MdTableRow = vt::ReadOnlyList<MdInlines>;

class MdTable final : public MdBlock {
public:
    MdTable(std::string source, vt::ReadOnlyList<MdAlign> alignments, MdTableRow headerCells,
            vt::ReadOnlyList<MdTableRow> rows)
        : MdBlock(std::move(source)), Alignments(std::move(alignments)), HeaderCells(std::move(headerCells)),
          Rows(std::move(rows)) {}
    // As many entries as HeaderCells, as is every row.
    vt::ReadOnlyList<MdAlign> Alignments;
    MdTableRow HeaderCells;
    vt::ReadOnlyList<MdTableRow> Rows;

    std::string_view TypeShortName() const override { return "MdTable"; }
    bool Equals(const MdBlock& other) const override;
    size_t GetHashCode() const override;

protected:
    void AppendMembers(std::string& out) const override;
};

class MdThematicBreak final : public MdBlock {
public:
    explicit MdThematicBreak(std::string source) : MdBlock(std::move(source)) {}

    std::string_view TypeShortName() const override { return "MdThematicBreak"; }
};

// The parsed document; not itself a block.
struct MdDocument {
    MdBlocks Blocks;
};
bool operator==(const MdDocument& a, const MdDocument& b);
std::string ToString(const MdDocument& document);
std::ostream& operator<<(std::ostream& stream, const MdDocument& document);

} // namespace Vantrel::Markdown
