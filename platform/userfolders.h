#pragma once
// The user's settings, data and run-time folders are read by one resolver, the flat-button library's own
// (it finds the component registry by it), so that the player and the library never disagree.
#include "Riviviv/userfolders.h"
