#pragma once

// The module's seven ports, each also under the namespace of the records it serves: the store ports of
// messages, replies and settings under Messages, the channel store under Channels.

#include "Vantrel/Communications/Application/IChannelCommands.h"
#include "Vantrel/Communications/Application/IChannelStore.h"
#include "Vantrel/Communications/Application/IMessageCommands.h"
#include "Vantrel/Communications/Application/IMessageStore.h"
#include "Vantrel/Communications/Application/IReplyStore.h"
#include "Vantrel/Communications/Application/ISettingsCommands.h"
#include "Vantrel/Communications/Application/ISettingsStore.h"

namespace Vantrel::Communications::Application::Messages {
using Application::IMessageStore;
using Application::IReplyStore;
using Application::ISettingsStore;
} // namespace Vantrel::Communications::Application::Messages

namespace Vantrel::Communications::Application::Channels {
using Application::IChannelStore;
} // namespace Vantrel::Communications::Application::Channels
