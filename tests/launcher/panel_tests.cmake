# The launcher panel's controller and layout on the manual clock.
quorvel_add_test(launcher_panel_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/launcher_panel_controller_test.cpp
  LIBS quorvel_launcher)
target_include_directories(launcher_panel_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# The other program that holds Shift+Space in the shortcut tests.
pkg_check_modules(E2E_X11 REQUIRED IMPORTED_TARGET x11 xtst)
add_executable(shortcut_holder ${PROJECT_SOURCE_DIR}/tests/e2e/shortcut_holder.cpp)
target_link_libraries(shortcut_holder PRIVATE PkgConfig::E2E_X11)

# The X11 grab against a real X server; its tests run only through the wrapper that starts one.
add_executable(global_shortcut_test ${CMAKE_CURRENT_LIST_DIR}/global_shortcut_test.cpp)
target_link_libraries(global_shortcut_test PRIVATE quorvel_launcher_gtk PkgConfig::E2E_X11 GTest::gtest
                      GTest::gtest_main)
target_compile_definitions(global_shortcut_test PRIVATE QUORVEL_SHORTCUT_HOLDER="$<TARGET_FILE:shortcut_holder>")
add_dependencies(global_shortcut_test shortcut_holder)
add_test(NAME launcher_global_shortcut
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/with_xvfb.sh $<TARGET_FILE:global_shortcut_test>)
set_tests_properties(launcher_global_shortcut PROPERTIES TIMEOUT 120 ENVIRONMENT NO_AT_BRIDGE=1)

# End to end: the program on its own X server and session bus, driven with xdotool, read over AT-SPI.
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
