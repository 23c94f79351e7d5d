// SPDX-License-Identifier: GPL-3.0-or-later
// The layout check of an XM module, made on its bytes before DUMB reads them:
// DUMB's reader trusts the file's counts and sizes, and breaks on damaged ones.
#pragma once

#include "platform/datafile.h"

// True for a module of version 1.04 whose every count lies inside the
// format's limits and every part inside `b`: header and order table,
// patterns whose packed notes fill their rows exactly, instruments with
// usable keymaps and envelopes, and samples with their loops and data.
bool usable_module(const Bytes& b);
