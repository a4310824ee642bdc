/*
 * Walks the stored organizations, picks out those with the customer role, a line choice or a
 * driver record, and writes contacts for them from a fixed list of ten people. One running counter
 * chooses the person, the contact id and the phone number, so the result depends on the order in
 * which the organizations are returned. A contact and its extras go to the store under the same
 * id, and a driver's record is then read, pointed at the contact and kept again. Organizations,
 * line choices and driver records must therefore be stored before this runs.
 */
#include "demo/Demo.h"
#include "relay/ziverur/Field.h"
#include "relay/accounting/Book.h"

#include "Ziverur/Application/ContactSummary.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Vantrel::Install::Demo {

using namespace Vantrel::Ziverur::Application;
using namespace Relay;

void AddContacts(Session& session, vt::DateOnly, vt::DateTimeOffset) {
    struct Person {
        const char* Name;
        const char* Title;
    };
    static constexpr std::array<Person, 10> People{{{"Renee Castillo", "Logistics manager"},
                                                    {"Owen Patel", "Accounts payable"},
                                                    {"Hannah Weiss", "Import coordinator"},
                                                    {"Carlos Mendoza", "Receiving supervisor"},
                                                    {"Priya Raman", "Supply chain analyst"},
                                                    {"Jamal Carter", "Warehouse lead"},
                                                    {"Lena Novak", "Traffic manager"},
                                                    {"Tomás Reyes", "Dock scheduler"},
                                                    {"Beth Sorensen", "Controller"},
                                                    {"Kenji Morita", "Operations manager"}}};
    // Counts contacts over all organizations and is not reset between them: the eleventh contact
    // takes People[10 % 10], the first person again, but has an id of its own, ct-110.
    int index = 0;
    auto email = [](std::string_view name, std::string_view domain) {
        std::string local;
        // Bytes of 0x80 and above are dropped, which also keeps the argument of tolower in its
        // valid range. In UTF-8 "Tomás Reyes" becomes toms.reyes.
        for (char c : name) {
            if (c == ' ')
                local += '.';
            else if (static_cast<unsigned char>(c) < 0x80)
                local += static_cast<char>(std::tolower(c));
        }
        return local + "@" + std::string(domain);
    };
    for (const auto& organization : All<OrganizationSummary>(session)) {
        const bool customer =
            std::ranges::find(organization.Roles, OrganizationRole::Customer) != organization.Roles.end();
        const bool line = session.Get(Relay::StoreKind<Relay::Z::LineChoice>, organization.Id).has_value();
        const bool driver =
            session.Get(Relay::StoreKind<Relay::Z::ZiverurDriver>, organization.Id).has_value();
        if (!customer && !line && !driver) continue;
        // The domain is the text after the id's last hyphen. An id without a hyphen is used whole,
        // since npos + 1 wraps to 0.
        std::string domain = organization.Id.substr(organization.Id.rfind('-') + 1) + ".example";
        const int count = customer ? 2 : 1;
        for (int n = 0; n < count; ++n) {
            const auto& person = People[static_cast<size_t>(index % static_cast<int>(People.size()))];
            const auto id = "ct-" + std::to_string(100 + index);
            ++index;
            // Driver outranks line, and line outranks the listed title. A driver's contact carries
            // the organization's name, yet it still uses up a person from the list.
            const std::string title = driver ? "Driver" : line ? "Import desk" : person.Title;
            // index has already moved on by here, so contact ct-100 has a phone number ending in
            // 0301.
            const ContactRecord contact{
                .Contact =
                    ContactSummary{.Id = id,
                                   .Name = driver ? organization.Name : person.Name,
                                   .Email = email(driver ? organization.Name : std::string(person.Name),
                                                  driver ? "harbourline.example" : domain),
                                   .Phone = "+1 562 555 0" + std::to_string(300 + index)},
                .ActsFor = vt::ReadOnlyList<ContactAffiliation>(
                    {ContactAffiliation{.OrganizationId = organization.Id,
                                        .OrganizationName = organization.Name,
                                        .Role = title,
                                        .IsPrimary = n == 0}})};
            Keep(session, id, contact);
            Accounting::Put(session, StoreKind<Accounting::ContactExtras>, id,
                            Accounting::ContactExtras{.Title = title, .Mobile = {}});
            if (driver) {
                // Keep is given a whole record, so the stored one is read first and the fields not
                // set below are carried over.
                auto record = One<ZiverurDriver>(session, organization.Id);
                record->ContactId = id;
                if (record->Subcontracted) {
                    record->Insurer = "Pacific Motor Carriers Mutual";
                    record->Settlement = "Weekly, per move";
                } else {
                    record->Settlement = "Payroll";
                }
                if (organization.Id == "org-driver-2" || organization.Id == "org-driver-5")
                    record->Endorsements = "Hazmat · Reefer";
                else
                    record->Endorsements = "Tanker";
                Keep(session, organization.Id, *record);
            }
        }
    }
}

} // namespace Vantrel::Install::Demo
