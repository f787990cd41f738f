#pragma once

// Preference keys; writers validate, readers fall back to the default on absence or a wrong type.
namespace quorvel::preference_keys {

inline constexpr char appearance[] = "native.appearance";
inline constexpr char palette[] = "native.palette";
inline constexpr char searchFolders[] = "native.searchFolders";
inline constexpr char webSearchEngine[] = "native.webSearchEngine";
inline constexpr char showWebSearch[] = "native.showWebSearch";
inline constexpr char snippets[] = "workspace.snippets";
inline constexpr char clipboardHistoryLimit[] = "workspace.clipboardHistoryLimit";
inline constexpr char clipboardHistoryPaused[] = "workspace.clipboardHistoryPaused";
inline constexpr char clipboardHistorySessionOnly[] = "workspace.clipboardHistorySessionOnly";
inline constexpr char speechLanguage[] = "native.speechLanguage";
inline constexpr char setupCompleted[] = "native.setupCompleted.v1";

}  // namespace quorvel::preference_keys
