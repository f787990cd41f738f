# File-name search: the controller on the manual clock, the directory walk, and the Tracker index
# backend against a real miner on a private session bus.
quorvel_add_test(filename_search_tests
  SOURCES filename_search_test.cpp filename_search_walk_test.cpp filename_search_tracker_statement_test.cpp
  LIBS quorvel_launcher)
target_include_directories(filename_search_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
