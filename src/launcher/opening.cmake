# Opening launcher rows through the desktop.
target_sources(quorvel_launcher PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/launcher_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/opening_location.cpp
  ${CMAKE_CURRENT_LIST_DIR}/workspace_launcher_opening.cpp
)
