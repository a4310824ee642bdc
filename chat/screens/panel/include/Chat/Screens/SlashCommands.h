#pragma once

// The slash commands a chat pane offers, with the rule that picks the visible ones from the user's
// choice, and the store that keeps the pane's parked drafts (its staged prompts) across restarts.

#include "vt/record.h"

#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat::Presentation {

struct SlashCommand {
    // As typed, with its leading "/".
    std::string Name;
    std::string Note;
    // Offered while the user has not chosen.
    bool DefaultVisible = false;
};
VT_RECORD(SlashCommand, "Vantrel.Chat.Presentation.SlashCommand", (Name, Note, DefaultVisible), ())

class SlashCommands final {
public:
    SlashCommands() = delete;
    // The whole catalogue, in its fixed order.
    static const std::vector<SlashCommand>& All();
    // The names of the commands offered by default, in catalogue order.
    static const std::vector<std::string>& Defaults();
    // The catalogue's commands whose name is among the names (exact, case-sensitive), in catalogue
    // order; without names, the defaults.
    static std::vector<SlashCommand> Visible(const std::optional<std::vector<std::string>>& names);
};

class IStagedPromptStore {
public:
    virtual ~IStagedPromptStore() = default;
    virtual std::vector<std::string> Load() = 0;
    virtual void Save(const std::vector<std::string>& prompts) = 0;
    // What went wrong at the last load, as a sentence for the user; empty when nothing did.
    virtual std::string LoadProblem() const { return {}; }
};

// The staged prompts as one indented JSON array of strings in one file. A file that cannot be read as
// such is moved aside (never overwritten by the next save) and its sentence kept in Problem; when it
// cannot be moved aside, saving stays off so that nothing overwrites it. Saves go to a temporary file
// beside the target that is then moved over it.
class FileStagedPromptStore final : public IStagedPromptStore {
public:
    explicit FileStagedPromptStore(std::string path) : m_path(std::move(path)) {}

    const std::string& Path() const { return m_path; }
    // What went wrong with the file at the last load, as a sentence; empty when nothing did.
    const std::string& Problem() const { return m_problem; }

    // The prompts in the file, oldest first; empty when there is no file or it cannot be read. Null
    // elements are dropped.
    std::vector<std::string> Load() override;
    // Replaces the file with the prompts; a failure to write leaves the old file as it was.
    void Save(const std::vector<std::string>& prompts) override;
    std::string LoadProblem() const override { return m_problem; }

    // The text a save writes for the prompts.
    static std::string Serialize(const std::vector<std::string>& prompts);

private:
    void SetAside(const std::string& why);

    std::string m_path;
    std::string m_problem;
    bool m_saveBlocked = false;
};

} // namespace Vantrel::Chat::Presentation
