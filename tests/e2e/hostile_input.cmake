# Hostile surroundings, as a player's machine can hand them to the binary; included by tests/CMakeLists.txt.
add_test(NAME e2e.ReadOnlySaveIsReadAndLeftAlone
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/read_only_save_test.sh $<TARGET_FILE:drinkmix>)
add_test(NAME e2e.BrokenLevelIsReportedNotPlayed
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/broken_level_test.sh $<TARGET_FILE:drinkmix> ${DM_ASSETS_OUT}
                 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/fixtures/level_ratio_past_double.json)
add_test(NAME e2e.CommandLineFailuresSaySoAndExitNonZero
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/command_line_failures_test.sh $<TARGET_FILE:drinkmix>)
add_test(NAME e2e.SaveProblemsAreToldWithoutTheLog
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/save_problems_test.sh $<TARGET_FILE:drinkmix>)
