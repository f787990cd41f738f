#pragma once

#include <optional>
#include <string>

namespace quorvel {

// The keyboard editor is loaded from a string, so its page is rewritten first: its scripts and style
// sheets from "assets" are inlined, the native style sheet is appended to its head and its
// content-security policy admits inline scripts.

// Adds the class "embedded-editor" to the document element once the document has loaded.
inline constexpr char deviceEditorPageClassScript[] =
    "document.addEventListener('DOMContentLoaded',()=>document.documentElement.classList.add('embedded-editor'))";

// What the view shows when "device.html" cannot be read.
inline constexpr char deviceEditorMissingText[] = "Could not load the keyboard editor";

// "bridge.js" of the resources folder (the parent of the editor folder), absent when unreadable.
std::optional<std::string> deviceEditorBridgeScript(const std::string& editorFolder);

// The page "device.html" of the editor folder, rewritten. Logs "loading editor <path>".
std::string deviceEditorDocument(const std::string& editorFolder);

// The rewrite itself, on page text: inlines the exact tag forms the bundler writes for the files
// directly in assetsFolder, widens "script-src 'self'" and appends nativeStyle (when given) before
// every "</head>".
std::string rewriteDeviceEditorPage(std::string html, const std::string& assetsFolder,
                                    const std::optional<std::string>& nativeStyle);

}  // namespace quorvel
