# The launcher panel's controller and layout on the manual clock.
quorvel_add_test(launcher_panel_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_panel_controller_test.cpp
  LIBS quorvel_launcher)
target_include_directories(launcher_panel_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
