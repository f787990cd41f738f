# The launcher panel: its toolkit-free controller and layout here, the GTK and X11 views and the global
# shortcut in quorvel_launcher_gtk, which only the program links.
target_sources(quorvel_launcher PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/launcher_panel_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launcher_panel_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/symbol_icons.cpp
)
