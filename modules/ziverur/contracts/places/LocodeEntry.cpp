/*
 * Answers the port question from the function flags and builds the display label from code and
 * name.
 */
#include "Ziverur/Application/LocodeEntry.h"

namespace Vantrel::Ziverur::Application {

bool LocodeEntry::IsPort() const {
    return vt::HasFlag(Functions, LocodeFunctions::Port);
}

std::string LocodeEntry::ComposedLabel() const {
    return Locode + " \u00B7 " + Name;
}

} // namespace Vantrel::Ziverur::Application
