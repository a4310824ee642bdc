#pragma once

// The module's seven ports, each also under the namespace of the records it serves: the store ports of
// messages, replies and settings under Messages, the channel store under Channels.

#include "Communications/Application/IChannelCommands.h"
#include "Communications/Application/IChannelStore.h"
#include "Communications/Application/IMessageCommands.h"
#include "Communications/Application/IMessageStore.h"
#include "Communications/Application/IReplyStore.h"
#include "Communications/Application/ISettingsCommands.h"
#include "Communications/Application/ISettingsStore.h"

namespace Vantrel::Communications::Application::Messages {
using Application::IMessageStore;
using Application::IReplyStore;
using Application::ISettingsStore;
} // namespace Vantrel::Communications::Application::Messages

namespace Vantrel::Communications::Application::Channels {
using Application::IChannelStore;
} // namespace Vantrel::Communications::Application::Channels
