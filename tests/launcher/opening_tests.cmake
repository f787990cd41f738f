# The opener's state machine on the manual clock.
quorvel_add_test(launcher_actions_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_actions_test.cpp
  LIBS quorvel_launcher)

# Opening through GIO for real. Its tests run only through the wrapper, which gives them a desktop and a
# session bus of their own, so the program is not handed to test discovery.
add_executable(launcher_opening_desktop_test ${CMAKE_CURRENT_LIST_DIR}/opening/workspace_launcher_opening_test.cpp)
target_link_libraries(launcher_opening_desktop_test PRIVATE quorvel_launcher GTest::gtest GTest::gtest_main)
target_include_directories(launcher_opening_desktop_test PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_test(NAME launcher_opening_desktop
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/opening/run_opening_test.sh $<TARGET_FILE:launcher_opening_desktop_test>)
set_tests_properties(launcher_opening_desktop PROPERTIES TIMEOUT 120)
