#include "Chat/Composition/ToolDiscovery.h"

#include "Chat/Agent/SimToolset.h"

#include <filesystem>

namespace Vantrel::Chat::Composition {

ToolDiscovery ToolDiscovery::Find(const std::string& baseFolder, const std::optional<std::string>& serverVariable) {
    ToolDiscovery found;
    found.Server = serverVariable && !serverVariable->empty() ? serverVariable : FindMcpDll(baseFolder);
    found.Harness = SimToolset::FindSim(baseFolder);
    return found;
}

std::optional<std::string> ToolDiscovery::FindMcpDll(const std::string& baseFolder) {
    auto build = FindToolBuild(baseFolder, ServerFolder, ServerFile);
    if (!build) return std::nullopt;
    return build->Program;
}

std::optional<std::string> ToolDiscovery::MissingLine() const {
    const std::string server = std::string(ServerFile) + " (set $" + std::string(ServerVariable) + ")";
    if (!Server && !Harness)
        return "vantrel-chat: found neither " + server +
               " nor vantrelsim.dll; solution and simulation tools are off.";
    if (!Server) return "vantrel-chat: found no " + server + "; solution tools are off.";
    if (!Harness) return std::string("vantrel-chat: found no vantrelsim.dll; simulation tools are off.");
    return std::nullopt;
}

std::optional<std::string> ToolDiscovery::SolutionArgument(const vt::ReadOnlyList<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == "--solution") {
            if (i + 1 < args.size()) return args[i + 1];
            return std::nullopt;
        }
    return std::nullopt;
}

std::string ToolDiscovery::SolutionModel(const std::vector<std::string>& models) {
    for (const auto& model : models)
        if (model.find("gemma") != std::string::npos) return model;
    return models.empty() ? std::string() : models.front();
}

std::string ToolDiscovery::TitleFor(const std::optional<std::string>& solutionPath) {
    if (!solutionPath) return "Chat";
    return "Chat \u2014 " + std::filesystem::path(*solutionPath).filename().string();
}

} // namespace Vantrel::Chat::Composition
