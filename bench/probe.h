// SPDX-License-Identifier: GPL-3.0-or-later
// The counting probe linked into the measured programs in place of nothing
// else: every present (stretch_blit onto the display) is counted by a link-time
// wrapper, and once a second a line goes to the file named by BRAKMOOR_PROBE_LOG.
#pragma once

#include <cstdio>

// Called at every present, before the periodic line.
extern void (*probe_each_present)();
// Called with the log file after each periodic line's counters, to add more.
extern void (*probe_extra)(std::FILE*);
// The log file, or null when BRAKMOOR_PROBE_LOG is not set.
std::FILE* probe_log();
// Nanoseconds of CLOCK_REALTIME, the clock the scripts' `date +%s%N` reads.
long long probe_now_ns();
