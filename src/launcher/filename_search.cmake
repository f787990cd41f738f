# File-name search: the debouncing controller, its backends (directory walk, Tracker index) and the headless run.
pkg_check_modules(TRACKER_SPARQL REQUIRED IMPORTED_TARGET tracker-sparql-3.0)
target_sources(quorvel_launcher PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/filename_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filename_search_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filename_query_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filename_query_worker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filename_query_walk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filename_query_tracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filename_query_factory.cpp
)
find_package(Threads REQUIRED)
target_link_libraries(quorvel_launcher PRIVATE PkgConfig::TRACKER_SPARQL Threads::Threads)
