# SPDX-License-Identifier: GPL-3.0-or-later
# Golden replays: every script in golden/ is run through the replay tool and
# checked against its recorded trace (NAME.steps.jsonl: every logic step;
# NAME.turns.jsonl: --every-turn).  tools/record-golden.sh re-records them.
# The bot recorded esc.json with --tail: its trace goes on past the game's end.
set(GOLDEN_PAST_END esc)
file(GLOB GOLDEN_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/golden/*.json)
foreach(script ${GOLDEN_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  set(trace ${CMAKE_CURRENT_SOURCE_DIR}/golden/${name})
  set(pastend)
  if(name IN_LIST GOLDEN_PAST_END)
    set(pastend --past-end)
  endif()
  if(EXISTS ${trace}.turns.jsonl)
    add_test(NAME golden.${name}
             COMMAND brakmoor-replay --every-turn ${pastend} --check ${trace}.turns.jsonl ${script})
  elseif(EXISTS ${trace}.steps.jsonl)
    add_test(NAME golden.${name} COMMAND brakmoor-replay ${pastend} --check ${trace}.steps.jsonl ${script})
  else()
    message(FATAL_ERROR "golden script ${name}.json has no recorded trace: run tools/record-golden.sh")
  endif()
  set_tests_properties(golden.${name} PROPERTIES TIMEOUT 300 LABELS golden)
endforeach()

# Bad scripts, doctored traces, bad bot options and lost output are refused
# with a message naming the fault.
add_test(NAME golden.refusals
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/golden/refusals.sh $<TARGET_FILE:brakmoor-replay>
                 $<TARGET_FILE:brakmoor-bot>
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
# The bot's refusals need the bot, a developer tool.
set_tests_properties(golden.refusals PROPERTIES TIMEOUT 120 LABELS "golden;devtools")

# The turn clock lowered past its limit replays every recorded game the same.
brakmoor_started(replay brakmoor-replay)
add_test(NAME golden.turnclock COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/golden/turnclock.sh ${replay})
set_tests_properties(golden.turnclock PROPERTIES TIMEOUT 300 LABELS golden)
