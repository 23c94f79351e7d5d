# SPDX-License-Identifier: GPL-3.0-or-later
# Coverage-guided fuzzing of the data-file loaders and the replay reader with
# libFuzzer (clang only): the loaders and the game they feed are rebuilt with
# coverage, under the fuzz preset's ASan and UBSan.
# CTest replays the seeds and every input that once broke a loader, then runs
# a short fuzzing session from a fixed seed.  docs/reliability.md has the long runs.
add_library(brakmoor_fuzzcore STATIC ${BRAKMOOR_SOURCES})
# The same headers, definitions and libraries as brakmoor_core, which it stands in for.
target_include_directories(brakmoor_fuzzcore PUBLIC $<TARGET_PROPERTY:brakmoor_core,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(brakmoor_fuzzcore PUBLIC $<TARGET_PROPERTY:brakmoor_core,INTERFACE_COMPILE_DEFINITIONS>)
target_compile_options(brakmoor_fuzzcore PUBLIC -fsanitize=fuzzer-no-link)
target_link_libraries(brakmoor_fuzzcore PUBLIC $<TARGET_PROPERTY:brakmoor_core,INTERFACE_LINK_LIBRARIES>)

# name, seed directories, largest input, inputs in the short session
set(FUZZ_TARGETS
  "tilemap|${CMAKE_SOURCE_DIR}/bmp ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/tilemap|65536|20000"
  "music|${CMAKE_SOURCE_DIR}/xm ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/music|262144|10000"
  "script|${CMAKE_CURRENT_SOURCE_DIR}/fuzz/seeds/script|65536|20000")
foreach(entry ${FUZZ_TARGETS})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 seeds)
  list(GET fields 2 maxlen)
  list(GET fields 3 runs)
  separate_arguments(seeds)
  add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_${name}.cpp)
  target_link_libraries(fuzz_${name} PRIVATE brakmoor_fuzzcore)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)

  file(GLOB replay CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/${name}-*)
  foreach(dir ${seeds})
    file(GLOB files CONFIGURE_DEPENDS ${dir}/*)
    list(APPEND replay ${files})
  endforeach()
  add_test(NAME fuzz.${name}_replays_seeds_and_past_findings
           COMMAND fuzz_${name} ${replay})
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/fuzz-${name}-corpus)
  add_test(NAME fuzz.${name}_short_session
           COMMAND sh -c "rm -rf \"$1\" && mkdir -p \"$1\" && exec \"$0\" -seed=1 -runs=${runs} -max_len=${maxlen} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \"$@\""
                   $<TARGET_FILE:fuzz_${name}> ${scratch} ${seeds})
  set_tests_properties(fuzz.${name}_replays_seeds_and_past_findings fuzz.${name}_short_session
                       PROPERTIES LABELS fuzz ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endforeach()
# The tile sheet's target brings Allegro up as the tests do, built with the fuzz flags.
target_sources(fuzz_tilemap PRIVATE ${CMAKE_SOURCE_DIR}/tools/headless/setup.cpp)
target_include_directories(fuzz_tilemap PRIVATE ${CMAKE_SOURCE_DIR}/tools)
