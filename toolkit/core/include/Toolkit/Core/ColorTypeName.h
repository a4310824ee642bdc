#pragma once

// The name a colour carries when it crosses in an object (inspector rows, markup values), so that
// every library that boxes or unboxes one agrees on it.

#include "Gfx/Color.h"

#include "vt/type_name.h"

VT_TYPE_NAME_AS(Vantrel::Gfx::Color, "SkiaSharp.SKColor")
