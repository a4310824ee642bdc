#pragma once

// A module that takes a person's question into a conversation of its own. The home page's Ask hands its
// description to the module of the host that is one, once the host shows that module.

#include <string>

namespace Vantrel::Application {

class IChatHost {
public:
    virtual ~IChatHost() = default;
    // Starts a conversation with the question as the person's first message.
    virtual void Ask(const std::string& question) = 0;
};

} // namespace Vantrel::Application
