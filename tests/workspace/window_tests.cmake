# The workspace window's generated document, and the window end to end with its web views.
quorvel_add_test(workspace_document_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/workspace_document_test.cpp
  LIBS quorvel_workspace)
target_include_directories(workspace_document_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)

add_test(NAME workspace_window_e2e
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/run_workspace_e2e.sh workspace_e2e.py $<TARGET_FILE:quorvel>)
set_tests_properties(workspace_window_e2e PROPERTIES TIMEOUT 240)

add_test(NAME workspace_page_e2e
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/run_workspace_e2e.sh workspace_page_e2e.py $<TARGET_FILE:quorvel>
          --artifacts ${PROJECT_SOURCE_DIR}/test-artifacts)
set_tests_properties(workspace_page_e2e PROPERTIES TIMEOUT 300)
