#pragma once
// The player's captions fit as the flat-button library's do, by the library's own code.
#include "Riviviv/captionfit.h"
