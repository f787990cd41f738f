#include "launcher/symbol_icons.h"

#include <array>
#include <utility>

namespace quorvel {
namespace {

// Symbolic icons follow the label colour, as the symbols they replace do.
constexpr std::array<std::pair<std::string_view, std::string_view>, 15> table = {{
    {"magnifyingglass", "system-search-symbolic"},
    {"mic", "audio-input-microphone-symbolic"},
    {"xmark.circle", "window-close-symbolic"},
    {"stop.circle.fill", "media-playback-stop-symbolic"},
    {"doc.on.clipboard", "edit-paste-symbolic"},
    {"character.bubble", "preferences-desktop-locale-symbolic"},
    {"bubble.left.and.bubble.right", "chat-message-new-symbolic"},
    {"text.bubble", "dialog-information-symbolic"},
    {"text.alignleft", "format-justify-left-symbolic"},
    {"pencil", "document-edit-symbolic"},
    {"gearshape", "emblem-system-symbolic"},
    {"keyboard", "input-keyboard-symbolic"},
    {"app", "application-x-executable-symbolic"},
    {"doc", "text-x-generic-symbolic"},
    {"globe", "web-browser-symbolic"},
}};

}  // namespace

std::string iconNameForSymbol(std::string_view symbol) {
  for (const auto& [name, icon] : table)
    if (name == symbol) return std::string(icon);
  return "image-missing-symbolic";
}

}  // namespace quorvel
