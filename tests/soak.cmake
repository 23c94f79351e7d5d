# SPDX-License-Identifier: GPL-3.0-or-later
# A short soak: the bot plays games back to back while the rules' invariants
# are checked after every logic step and the heap from game to game.  The
# long soak is a documented command (docs/reliability.md).
add_test(NAME soak.short
         COMMAND brakmoor-bot --seed 1 --games 300 --max-turns 150 --soak --quiet)
set_tests_properties(soak.short PROPERTIES TIMEOUT 600 LABELS "soak;devtools")  # the bot is a developer tool
