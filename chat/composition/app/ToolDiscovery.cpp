#include "Chat/Workspace/Composition/ToolDiscovery.h"

#include "Chat/Runtime/Agents/SimToolset.h"

#include <filesystem>

namespace Vantrel::Chat::Composition {

ToolDiscovery ToolDiscovery::Find(const std::string& baseFolder, const std::optional<std::string>& serverVariable,
                                  bool forSolution) {
    ToolDiscovery found;
    if (forSolution)
        found.Server = serverVariable && !serverVariable->empty() ? serverVariable : FindMcpDll(baseFolder);
    found.Harness = SimToolset::FindSim(baseFolder);
    return found;
}

std::optional<std::string> ToolDiscovery::FindMcpDll(const std::string& baseFolder) {
    auto build = FindToolBuild(baseFolder, ServerFolder, ServerFile);
    if (!build) return std::nullopt;
    return build->Program;
}

std::vector<std::string> ToolDiscovery::MissingLines(bool forSolution) const {
    std::vector<std::string> lines;
    if (forSolution && !Server) lines.emplace_back(CannotFindServer);
    if (!Harness) lines.emplace_back("vantrel-chat: found no vantrelsim.dll; simulation tools are off.");
    return lines;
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
    if (!solutionPath) return "Vantrel Chat";
    return "Vantrel Chat \u2014 " + std::filesystem::path(*solutionPath).filename().string();
}

} // namespace Vantrel::Chat::Composition
