#pragma once

// The HTTP client and everything it sends and receives.

#include "vt/http_client.h"
#include "vt/http_content.h"
#include "vt/http_handler.h"
#include "vt/http_headers.h"
#include "vt/http_message.h"
#include "vt/http_status.h"
