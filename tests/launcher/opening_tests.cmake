# The opener's state machine on the manual clock.
quorvel_add_test(launcher_actions_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_actions_test.cpp
  LIBS quorvel_launcher)
