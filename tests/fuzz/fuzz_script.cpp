// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for recorded games: the bytes of a replay file read as --play
// and the replay tool read it.  A refusal is the one way out besides games;
// anything else thrown, and every sanitizer report, is a finding.
#include "screens/script.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        parse_script(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
