#pragma once

// Module shell documents ("<module>.shell.json"): the title, header badges and actions, the rail with
// its sections, bottom entries and per-context lists, the default destination and the footer items,
// read into a plain tree and turned into the toolkit's ShellDescription. A module whose file is missing
// or fails to read keeps the shell it builds in code.

#include "Toolkit/Controls/ShellDescription.h"

#include "vt/ordered_map.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Markup {

struct ShellAction {
    std::string Label;
    std::string Glyph;
    std::string Action;
};

struct ShellTarget {
    std::optional<std::string> Entity;
    std::optional<std::string> Intent;
    std::optional<std::string> Form;
    std::optional<std::string> Section;
    std::optional<std::string> Url;
};

struct ShellSection {
    std::string Id;
    std::string Glyph;
    std::string Text;
    std::optional<ShellTarget> Target;
    std::optional<std::string> Nav;
    std::optional<std::string> Include;
    std::optional<std::string> Group;
};

struct ShellHeader {
    std::string Title;
    std::vector<std::string> Badges;
    std::vector<ShellAction> Actions;
};

struct ShellRail {
    std::vector<ShellAction> Lead;
    std::vector<ShellSection> Sections;
    std::vector<ShellSection> Bottom;
    // Context keys as written; two keys differing only in case are two entries here.
    vt::OrderedMap<std::string, std::vector<ShellSection>> Contexts;
};

struct ShellBody {
    std::optional<ShellTarget> Default;
};

struct ShellFooter {
    std::vector<std::string> Items;
};

struct ShellDocument {
    int32_t Version = 1;
    std::string App;
    ShellHeader Header;
    ShellRail Rail;
    ShellBody Body;
    ShellFooter Footer;
};

class ShellJson final {
public:
    ShellJson() = delete;
    // Reads a shell document (member names in any case, a repeated member takes its last value, null
    // where a record or list goes reads as its default) and gives every rail section an id. The literal
    // null fails with "The document is not a shell."; malformed JSON with the reader's error.
    static ShellDocument Deserialize(std::string_view text);
    // Gives each rail section without an id a fresh 32-digit one: sections, bottom, then each context.
    static void EnsureIds(ShellDocument& document);
};

class ShellDescribe final {
public:
    ShellDescribe() = delete;
    // The toolkit description of the shell; two context keys equal but for case fail as duplicates.
    static ShellDescription From(const ShellDocument* document);
    static ShellDescription From(const ShellDocument& document) { return From(&document); }
};

} // namespace Vantrel::Markup
