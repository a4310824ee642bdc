#pragma once

// The store that keeps a chat pane's parked drafts (its staged prompts) across restarts, and the file
// it keeps them in.

#include <string>
#include <vector>

namespace Vantrel::Chat::Presentation {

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
