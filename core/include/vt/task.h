#pragma once

// Tasks: the coroutine type, completion sources and the combinators.

#include "vt/task_combinators.h"
#include "vt/task_core.h"
