#include "clipboard/gtk/clipboard_watch_gtk.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

namespace quorvel {
namespace {

// One offer being read. The text is asked for together with the targets, so a quick succession of
// owners is read before the next one takes over; it is dropped unread into the history when the
// targets show a private offer. On X11 the reader brings the targets and the hint, and only the contents
// that are not UTF-8 text are read here.
struct OfferRead {
  LifetimeGuard::Token token;
  // The watch's listener, alive while the token is held.
  const ClipboardWatch::Arrived* arrived;
  ClipboardOffer offer;
  // The text's answer once it came (absent inside when the owner had none).
  std::optional<std::optional<std::string>> text;
  bool textRequested = false;
  bool waitingForText = false;
  bool delivered = false;

  bool offers(const char* type) const {
    return std::find(offer.types.begin(), offer.types.end(), type) != offer.types.end();
  }
  void deliver() {
    if (delivered) return;
    delivered = true;
    token.whileHeld([this] {
      if (*arrived) (*arrived)(std::move(offer));
    });
  }
};

using Read = std::shared_ptr<OfferRead>;

// What each GTK callback carries: its share of the read.
gpointer share(const Read& read) { return new Read(read); }
Read take(gpointer data) {
  std::unique_ptr<Read> held(static_cast<Read*>(data));
  return *held;
}

void readContents(GtkClipboard* clipboard, const Read& read);

void textArrived(GtkClipboard*, const gchar* text, gpointer data) {
  auto read = take(data);
  read->text = text ? std::optional<std::string>(text) : std::nullopt;
  if (!read->waitingForText) return;
  read->offer.text = std::move(*read->text);
  read->deliver();
}

void pngArrived(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
  auto read = take(data);
  gint length = 0;
  const guchar* bytes = selection ? gtk_selection_data_get_data_with_length(selection, &length) : nullptr;
  if (bytes && length > 0) read->offer.png = std::string(reinterpret_cast<const char*>(bytes), length);
  read->deliver();
}

void hintArrived(GtkClipboard* clipboard, GtkSelectionData* selection, gpointer data) {
  auto read = take(data);
  gint length = 0;
  const guchar* bytes = selection ? gtk_selection_data_get_data_with_length(selection, &length) : nullptr;
  // A hint that is offered but cannot be read may be "secret": the offer is left alone.
  if (!bytes || length < 0) return;
  read->offer.passwordManagerHint = std::string(reinterpret_cast<const char*>(bytes), length);
  readContents(clipboard, read);
}

void readContents(GtkClipboard* clipboard, const Read& read) {
  if (!read->token.held()) return;
  if (clipboardOfferIsPrivate(read->offer)) {
    // Reported without its contents.
    read->deliver();
    return;
  }
  std::vector<GdkAtom> atoms;
  for (const auto& type : read->offer.types) atoms.push_back(gdk_atom_intern(type.c_str(), FALSE));
  if (gtk_targets_include_text(atoms.data(), static_cast<gint>(atoms.size()))) {
    if (!read->text) {
      read->waitingForText = true;
      if (!read->textRequested) {
        read->textRequested = true;
        gtk_clipboard_request_text(clipboard, textArrived, share(read));
      }
      return;
    }
    read->offer.text = std::move(*read->text);
    read->deliver();
  } else if (read->offers(GtkClipboardWatch::pngTarget)) {
    gtk_clipboard_request_contents(clipboard, gdk_atom_intern_static_string(GtkClipboardWatch::pngTarget),
                                   pngArrived, share(read));
  }
  // Anything else (files, rich formats alone) is not recorded.
}

void targetsArrived(GtkClipboard* clipboard, GdkAtom* atoms, gint count, gpointer data) {
  auto read = take(data);
  if (!read->token.held() || !atoms) return;
  for (gint i = 0; i < count; ++i) {
    g_autofree gchar* name = gdk_atom_name(atoms[i]);
    read->offer.types.emplace_back(name);
  }
  if (read->offers(GtkClipboardWatch::passwordManagerHintTarget)) {
    gtk_clipboard_request_contents(
        clipboard, gdk_atom_intern_static_string(GtkClipboardWatch::passwordManagerHintTarget), hintArrived,
        share(read));
    return;
  }
  readContents(clipboard, read);
}

}  // namespace

GtkClipboardWatch::GtkClipboardWatch(Scheduler& scheduler)
    : scheduler_(scheduler), clipboard_(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)) {}

GtkClipboardWatch::~GtkClipboardWatch() {
  guard_.revoke();
  reader_.reset();
  if (handler_ != 0) g_signal_handler_disconnect(clipboard_, handler_);
}

void GtkClipboardWatch::start(Arrived arrived) {
  arrived_ = std::move(arrived);
  if (reader_ || handler_ != 0) return;
  GdkDisplay* display = gdk_display_get_default();
  if (GDK_IS_X11_DISPLAY(display)) {
    reader_ = X11ClipboardReader::open(gdk_display_get_name(display),
                                       guard_.onMainLoop(scheduler_, [this](ClipboardOffer offer, bool complete) {
                                         offerRead(std::move(offer), complete);
                                       }));
    return;
  }
  handler_ = g_signal_connect(clipboard_, "owner-change", G_CALLBACK(ownerChanged), this);
}

void GtkClipboardWatch::offerRead(ClipboardOffer offer, bool complete) {
  if (complete) {
    arrived_(std::move(offer));
    return;
  }
  readContents(clipboard_, std::make_shared<OfferRead>(OfferRead{guard_.token(), &arrived_, std::move(offer), std::nullopt}));
}

void GtkClipboardWatch::ownerChanged(GtkClipboard*, void*, void* data) { static_cast<GtkClipboardWatch*>(data)->readOffer(); }

void GtkClipboardWatch::readOffer() {
  auto read = std::make_shared<OfferRead>(OfferRead{guard_.token(), &arrived_, {}, std::nullopt});
  read->textRequested = true;
  gtk_clipboard_request_targets(clipboard_, targetsArrived, share(read));
  gtk_clipboard_request_text(clipboard_, textArrived, share(read));
}

}  // namespace quorvel
