#pragma once

// The module's seven ports, with the store ports of messages, replies and settings also under the
// namespace of the records they serve (Messages).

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
