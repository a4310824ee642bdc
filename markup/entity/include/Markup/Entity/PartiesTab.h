#pragma once

// The body of a record form's parties tab: one card per party role, each with an organisation and a
// contact picker and the read-only facts the host derives for the pick. The host supplies the rows
// and the card texts through three callbacks, shows the record's picks with Show and reads them back
// with Values.

#include "Markup/Entity/RecordFormContract.h"

#include "Toolkit/Core/Label.h"
#include "Toolkit/Controls/LookupBox.h"
#include "Toolkit/Core/StackPanel.h"

#include "vt/event.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Markup {

class PartiesTab : public StackPanel {
public:
    using Pick = std::pair<std::optional<std::string>, std::optional<std::string>>;
    using OrganizationsFunction = std::function<std::vector<LookupRow>(const RecordFormPartyRole&)>;
    using ContactsFunction = std::function<std::vector<LookupRow>(const RecordFormPartyRole&, const std::string&)>;
    using CardFieldFunction = std::function<std::optional<std::string>(
        const RecordFormPartyRole&, const std::optional<std::string>&, const std::optional<std::string>&,
        const RecordFormCardField&)>;

    explicit PartiesTab(RecordFormParties contract);

    const RecordFormParties& Contract() const { return m_contract; }
    OrganizationsFunction Organizations;
    ContactsFunction Contacts;
    CardFieldFunction CardField;
    vt::Event<> Changed;
    vt::Event<> Shown;

    // Fills every role's pickers and card fields; a role missing from picks shows nothing picked.
    void Show(const std::map<std::string, Pick>& picks);
    std::map<std::string, Pick> Values();
    std::vector<std::string> RequiredMissing();
    std::shared_ptr<LookupBox> Organization(const std::string& roleKey) const;
    std::shared_ptr<LookupBox> Contact(const std::string& roleKey) const;
    // The value text of a role's card field as shown now.
    std::optional<std::string> CardText(const std::string& roleKey, size_t index) const;

private:
    struct RoleParts {
        std::shared_ptr<LookupBox> Organization;
        std::shared_ptr<LookupBox> Contact;
        std::vector<std::pair<RecordFormCardField, std::shared_ptr<Label>>> Fields;
    };
    std::shared_ptr<UiElement> Card(const RecordFormPartyRole& role);
    void FillContacts(const RecordFormPartyRole& role, const std::optional<std::string>& organization);
    void Refresh(const RecordFormPartyRole& role);
    static void Select(LookupBox& box, const std::optional<std::string>& id);

    RecordFormParties m_contract;
    std::map<std::string, RoleParts> m_roles;
    bool m_busy = false;
};

} // namespace Vantrel::Markup
