/*
 * Holds the skill that is compiled into the program, as text constants, and assembles it into an
 * InlineSkill with its instructions and two named resources. The list is built once and shared by
 * all callers, who receive references into it. ChatSkillsProvider first asks AppliesTo whether a
 * skill suits the chat's tools, then serves its instructions and resources from here without
 * touching the disk.
 */
#include "Chat/Runtime/Agents/BuiltInSkills.h"

#include <algorithm>

namespace Vantrel::Chat {

namespace {

constexpr std::string_view ControlsDescription =
    "Build and render screens with the Vantrel control library. Use when asked to create, edit, lay out or "
    "review a form, screen, dialog or component in a Vantrel solution, or when a render looks wrong.";

// The resource names in backticks have to stay equal to the names given in BuildControls, because
// a model copies them from this text into its request.
constexpr std::string_view ControlsInstructions =
    "Vantrel screens are built from a fixed control library and rendered offscreen, so what you cannot see "
    "in a render you have not checked.\n\n"
    "1. Call `list_controls` first, every time. It is the only authority on control and property names; "
    "never write a name from memory.\n"
    "2. Author with `create_form`, then `add_element` for each control and `set_property` for each value.\n"
    "3. Call `render_form` and look at the image before you call a screen done.\n"
    "4. Call `render_form_widths` and check the screen both narrow and wide.\n"
    "5. When something looks wrong, read the `layout-traps` resource before you change any code.\n\n"
    "Read `layout-traps` when a render surprises you, and `fluent-conventions` when you choose surfaces, "
    "spacing or chrome. Do not read either pre-emptively.\n";

constexpr std::string_view LayoutTraps =
    "# Layout traps — the causes that actually recur\n\n"
    "## An \"empty\" text control still draws\n"
    "A text control with no text keeps its padding, border and minimum height. Collapse it or remove it; "
    "an empty string does not make it disappear.\n\n"
    "## Parked controls keep painting\n"
    "A control moved off to one side, or made transparent, is still laid out and drawn. Hide it with its "
    "visibility, not by moving it away.\n\n"
    "## Monospace is not guaranteed\n"
    "The monospaced family falls back to another font where it is missing. Never align columns by counting "
    "characters; use a grid.\n\n"
    "## Full-frame diffs cannot see small elements\n"
    "A one-icon change is lost in a whole-screen comparison. Render the element on its own, or compare the "
    "region it occupies.\n\n"
    "## Collapse breaks in BOTH directions\n"
    "A panel that collapses when narrow must also come back when wide again. Check the width going down and "
    "going up.\n\n"
    "## Scroll content settles on the second pass\n"
    "Scrolled content measures itself once it knows the viewport. Judge a scrolling screen on the second "
    "render, never the first.\n";

constexpr std::string_view FluentConventions =
    "# Vantrel Fluent conventions\n\n"
    "## Surface taxonomy\n"
    "Inline surfaces (panels, cards within a page) sit flush and unrounded. Overlay surfaces (menus, "
    "dialogs, flyouts) are rounded and carry a clear edge, so they read as lifted.\n\n"
    "## Spacing\n"
    "Spacing follows a 4px ramp: 4, 8, 12, 16, 24, 32. Nothing between the rungs.\n\n"
    "## Chrome\n"
    "Controls stay subordinate to the content they act on: quiet buttons, few borders, colour kept for "
    "state and emphasis.\n";

} // namespace

// The name must match exactly, including case. The pointer leads into this skill's own Resources,
// so it holds only while the skill lives and that list is unchanged; nullptr means no such
// resource, which ChatSkillsProvider::ReadResource turns into an exception.
const InlineSkillResource* InlineSkill::Resource(std::string_view name) const {
    for (const auto& resource : Resources)
        if (resource.Name == name) return &resource;
    return nullptr;
}

InlineSkill BuiltInSkills::BuildControls() {
    InlineSkill skill;
    skill.Frontmatter.Name = std::string(ControlsName);
    skill.Frontmatter.Description = std::string(ControlsDescription);
    // The same text goes into the front matter's Body and into Instructions; LoadSkill returns the
    // latter, so the two should change together.
    skill.Frontmatter.Body = std::string(ControlsInstructions);
    skill.Instructions = std::string(ControlsInstructions);
    skill.Resources = {{"layout-traps", std::string(LayoutTraps)},
                       {"fluent-conventions", std::string(FluentConventions)}};
    return skill;
}

// Relies on the control skill being the first element of All; a skill added in front of it would
// be returned here instead.
const InlineSkill& BuiltInSkills::Controls() {
    return All().front();
}

const std::vector<InlineSkill>& BuiltInSkills::All() {
    // Built on the first call and kept until the program ends, which is why callers may hold
    // pointers to its skills and resources.
    static const std::vector<InlineSkill> all{BuildControls()};
    return all;
}

// The control skill applies only if ControlsTool is among the tool names, compared exactly, since
// its instructions are useless without the tools they call. A built-in skill with another name
// would apply to every chat.
bool BuiltInSkills::AppliesTo(const InlineSkill& skill, const std::vector<std::string>& toolNames) {
    if (skill.Frontmatter.Name != ControlsName) return true;
    return std::find(toolNames.begin(), toolNames.end(), ControlsTool) != toolNames.end();
}

} // namespace Vantrel::Chat
