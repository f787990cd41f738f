#include "app/gtk/selected_text_entry.h"

#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>


#include "app/gtk/app_delegate.h"
#include "app/gtk/primary_selection_data_control.h"
#include "app/running_instance.h"
#include "core/build_config.h"

namespace quorvel {
namespace {

constexpr char actionName[] = "selected-text";
// Text and word; an absent one travels as "", which the handler's rules treat alike (no text is
// refused like empty text, no word picks the clipboard like an unknown one). Maybe types are no
// D-Bus signatures, so the exported action could not be described with them.
constexpr char parameterType[] = "(ss)";
// Far beyond 20,000 characters: a longer input is refused as a whole rather than read to the end.
constexpr std::size_t inputLimit = 8 * 1024 * 1024;

// A pipe or a file on standard input carries the text; a terminal, /dev/null or a socket does not.
bool standardInputCarriesText() {
  struct stat status {};
  if (isatty(STDIN_FILENO) || fstat(STDIN_FILENO, &status) != 0) return false;
  return S_ISFIFO(status.st_mode) || S_ISREG(status.st_mode);
}

std::optional<std::string> readStandardInput() {
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count < 0) return std::nullopt;
    if (count == 0) return text;
    text.append(buffer, static_cast<std::size_t>(count));
    if (text.size() > inputLimit) return std::nullopt;
  }
}

std::optional<std::string> readPrimarySelection() {
  if (!gdk_display_get_default()) return std::nullopt;
  // A Wayland compositor shows the selection only to the window with the focus, which this process has
  // none of, unless it offers data control.
  if (auto control = readPrimarySelectionThroughDataControl(); control.offered) return control.text;
  g_autofree gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_PRIMARY));
  if (!text) return std::nullopt;
  return std::string(text);
}

GVariant* parameterFor(const SelectedText& selected) {
  return g_variant_new(parameterType, selected.text.value_or("").c_str(), selected.word.value_or("").c_str());
}

void showRefusal(const std::string& message) {
  GtkWidget* dialog =
      gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s",
                             message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Quorvel");
  g_signal_connect(dialog, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_window_present(GTK_WINDOW(dialog));
}

void onSelectedText(GSimpleAction*, GVariant* parameter, gpointer data) {
  auto* delegate = static_cast<std::function<AppDelegate*()>*>(data);
  AppDelegate* target = (*delegate)();
  if (!target || !parameter) return;
  const gchar* text = nullptr;
  const gchar* word = nullptr;
  g_variant_get(parameter, "(&s&s)", &text, &word);
  SelectedText selected{text, word};
  deliverSelectedText(*target, selected);
}

}  // namespace

SelectedText readSelectedText(const std::optional<std::string>& word) {
  SelectedText selected{standardInputCarriesText() ? readStandardInput() : readPrimarySelection(), word};
  // Bytes that are not UTF-8 are no plain text.
  if (selected.text && !g_utf8_validate(selected.text->data(), static_cast<gssize>(selected.text->size()), nullptr))
    selected.text.reset();
  return selected;
}

bool handSelectedTextToRunningInstance(const SelectedText& selected) {
  return activateInRunningInstance(build::appIdentifier, actionName, parameterFor(selected));
}

void addSelectedTextAction(GActionMap* actions, std::function<AppDelegate*()> delegate) {
  g_autoptr(GSimpleAction) action = g_simple_action_new(actionName, G_VARIANT_TYPE(parameterType));
  auto* held = new std::function<AppDelegate*()>(std::move(delegate));
  g_signal_connect_data(
      action, "activate", G_CALLBACK(onSelectedText), held,
      +[](gpointer data, GClosure*) { delete static_cast<std::function<AppDelegate*()>*>(data); },
      GConnectFlags{});
  g_action_map_add_action(actions, G_ACTION(action));
}

void deliverSelectedText(AppDelegate& delegate, const SelectedText& selected) {
  if (const auto refusal = delegate.selectedText(selected.text, selected.word)) showRefusal(*refusal);
}

}  // namespace quorvel
