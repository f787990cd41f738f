# The launcher panel: its toolkit-free controller and layout here, the GTK and X11 views and the global
# shortcut in quorvel_launcher_gtk, which only the program links.
target_sources(quorvel_launcher PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/launcher_panel_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launcher_panel_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/symbol_icons.cpp
)

pkg_check_modules(LAUNCHER_GTK REQUIRED IMPORTED_TARGET gtk+-3.0 gio-unix-2.0 x11)
add_library(quorvel_launcher_gtk STATIC
  ${CMAKE_CURRENT_LIST_DIR}/global_shortcut_x11.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launcher_appearance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launcher_panel_gtk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launcher_views.cpp
)
target_link_libraries(quorvel_launcher_gtk PUBLIC quorvel_launcher PkgConfig::LAUNCHER_GTK)

# The panel's microphone over offline dictation.
add_library(quorvel_launcher_dictation STATIC ${CMAKE_CURRENT_LIST_DIR}/launcher_panel_dictation_voice.cpp)
target_link_libraries(quorvel_launcher_dictation PUBLIC quorvel_launcher quorvel_voice)
