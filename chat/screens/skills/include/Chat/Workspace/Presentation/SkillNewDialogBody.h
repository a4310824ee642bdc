#pragma once

// The body of the "New skill" dialog: the new skill's name and description, with a hint under the name
// that says live where the skill will be created or why the name is refused, and a counter of the
// description against its limit. Frame thread only.

#include "Toolkit/Controls/TextArea.h"
#include "Toolkit/Controls/TextBox.h"
#include "Toolkit/Core/IDialogContent.h"
#include "Toolkit/Core/Label.h"
#include "Toolkit/Core/Panel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Chat::Presentation {

class SkillNewDialogBody : public Panel, public IDialogContent {
public:
    // From a trimmed name to the sentence that refuses it, or nothing when it is acceptable.
    using NameCheck = std::function<std::optional<std::string>(const std::string&)>;

    static constexpr float BodyHeight = 182;

    SkillNewDialogBody();

    const NameCheck& NameError() const { return m_nameError; }
    void SetNameError(NameCheck value);
    bool IsValid() const;
    void Refresh();

    // The name as the dialog creates it: trimmed.
    std::string Name() const;
    const std::shared_ptr<TextBox>& NameBox() const { return m_nameBox; }
    const std::shared_ptr<TextArea>& DescriptionArea() const { return m_description; }
    const std::shared_ptr<Label>& Hint() const { return m_hint; }
    const std::shared_ptr<Label>& Counter() const { return m_counter; }
    bool HintRefuses() const { return m_refused; }

    float PreferredHeight() const override { return BodyHeight; }
    void Layout() override;

private:
    NameCheck m_nameError;
    bool m_refused = false;
    std::shared_ptr<Label> m_nameLabel;
    std::shared_ptr<TextBox> m_nameBox;
    std::shared_ptr<Label> m_hint;
    std::shared_ptr<Label> m_descriptionLabel;
    std::shared_ptr<TextArea> m_description;
    std::shared_ptr<Label> m_counter;
};

} // namespace Vantrel::Chat::Presentation
