#pragma once
// The player's whole-file reader and writer is the flat-button library's: one copy of the code, kept
// where the library owns it so that the library builds alone; the platform layer compiles it in.
#include "Riviviv/wholefile.h"
