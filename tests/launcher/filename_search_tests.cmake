# File-name search: the controller on the manual clock, the directory walk, and the Tracker index
# backend against a real miner on a private session bus.
quorvel_add_test(filename_search_tests
  SOURCES filename_search_test.cpp filename_search_walk_test.cpp filename_search_tracker_statement_test.cpp
  LIBS quorvel_launcher)
target_include_directories(filename_search_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# Needs a session bus and a Tracker miner, which the wrapper starts and stops.
add_executable(filename_search_tracker_tests filename_search_tracker_test.cpp)
target_link_libraries(filename_search_tracker_tests PRIVATE quorvel_launcher GTest::gtest GTest::gmock GTest::gtest_main)
add_test(NAME filename_search_tracker_tests
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/filename_search/with_tracker.sh $<TARGET_FILE:filename_search_tracker_tests>)
set_tests_properties(filename_search_tracker_tests PROPERTIES TIMEOUT 300)
