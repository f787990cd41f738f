# The launcher panel's controller and layout on the manual clock.
quorvel_add_test(launcher_panel_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_panel_controller_test.cpp
  LIBS quorvel_launcher)
target_include_directories(launcher_panel_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# End to end: the program on its own X server and session bus, driven with xdotool, read over AT-SPI.
pkg_check_modules(E2E_X11 REQUIRED IMPORTED_TARGET x11)
add_executable(shortcut_holder ${PROJECT_SOURCE_DIR}/tests/e2e/shortcut_holder.cpp)
target_link_libraries(shortcut_holder PRIVATE PkgConfig::E2E_X11)
add_test(NAME launcher_panel_e2e
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/run_panel_e2e.sh $<TARGET_FILE:quorvel>
          $<TARGET_FILE:shortcut_holder> ${PROJECT_SOURCE_DIR}/test-artifacts)
set_tests_properties(launcher_panel_e2e PROPERTIES TIMEOUT 240)

# The panel over the real dictation controller, with the voice tests' fake microphone and recogniser.
quorvel_add_test(launcher_panel_dictation_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_panel_dictation_test.cpp
  LIBS quorvel_launcher_dictation)
target_include_directories(launcher_panel_dictation_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests
                           ${PROJECT_SOURCE_DIR}/tests/voice)
