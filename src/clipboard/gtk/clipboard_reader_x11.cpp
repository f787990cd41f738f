#include "clipboard/gtk/clipboard_reader_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "clipboard/clipboard_offer_read.h"
#include "core/log.h"

namespace quorvel {
namespace {

using Part = ClipboardOfferRead::Part;
using Outcome = ClipboardOfferRead::Outcome;

constexpr std::array<Part, 3> parts = {Part::targets, Part::text, Part::hint};
// Offers read at once; each has properties of its own, so answers to one never land in another.
constexpr std::size_t slots = 16;

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::size_t index(Part part) { return static_cast<std::size_t>(part); }

struct Pending {
  ClipboardOfferRead read;
  Time time;
  std::size_t slot;
};

struct XFreeDeleter {
  void operator()(unsigned char* data) const { XFree(data); }
};

// A property read and deleted; `bytes` holds format-32 items as longs, as Xlib gives them.
struct Property {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  std::unique_ptr<unsigned char, XFreeDeleter> data;
  std::string_view bytes;
};

}  // namespace

struct X11ClipboardReader::Connection {
  Display* display;
  Window window = None;
  int fixesEvent = 0;
  Atom clipboard = None;
  Atom incr = None;
  std::array<Atom, 3> targets{};
  std::array<std::array<Atom, 3>, slots> properties{};
  std::deque<Pending> pending;
  std::size_t nextSlot = 0;
  Read report;

  explicit Connection(Display* opened) : display(opened) {}
  static std::unique_ptr<Connection> open(const std::string& displayName, Read read);
  ~Connection() {
    if (window != None) XDestroyWindow(display, window);
    XCloseDisplay(display);
  }

  void ask(const Pending& offer, Part part) {
    XConvertSelection(display, clipboard, targets[index(part)], properties[offer.slot][index(part)], window,
                      offer.time);
  }

  void ownerChanged(const XFixesSelectionNotifyEvent& event) {
    if (event.selection != clipboard || event.owner == None) return;
    if (pending.size() == slots) {
      logLine("Clipboard: an owner that did not answer was given up for a newer one");
      pending.pop_front();
    }
    pending.push_back({ClipboardOfferRead(nowMs()), event.selection_timestamp, nextSlot});
    nextSlot = (nextSlot + 1) % slots;
    // The text first: an owner that answers late answers with what it holds by then.
    ask(pending.back(), Part::text);
    ask(pending.back(), Part::targets);
  }

  // The offer and part a property belongs to.
  std::optional<std::pair<Pending*, Part>> owning(Atom property) {
    for (auto& offer : pending) {
      for (Part part : parts) {
        if (properties[offer.slot][index(part)] == property) return std::make_pair(&offer, part);
      }
    }
    return std::nullopt;
  }

  std::optional<Property> take(Atom property, std::size_t limit) {
    Property read;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // One long more than the limit, so that an answer past it shows.
    const long longs = static_cast<long>(limit / 4 + 1);
    const int status = XGetWindowProperty(display, window, property, 0, longs, True, AnyPropertyType, &read.type,
                                          &read.format, &read.items, &remaining, &data);
    read.data.reset(data);
    if (status != Success || read.type == None) return std::nullopt;
    // Deleted only when read whole; an owner sending increments waits for the deletion.
    if (remaining > 0) XDeleteProperty(display, window, property);
    const std::size_t unit = read.format == 32 ? sizeof(long) : static_cast<std::size_t>(read.format / 8);
    if (read.data) read.bytes = std::string_view(reinterpret_cast<const char*>(read.data.get()), read.items * unit);
    return read;
  }

  std::optional<std::vector<std::string>> typeNames(const Property& answer) {
    if (answer.format != 32 || answer.items > ClipboardOfferRead::maximumTargets) return std::nullopt;
    const auto* first = reinterpret_cast<const Atom*>(answer.data.get());
    std::vector<Atom> atoms(first, first + answer.items);
    std::vector<char*> names(atoms.size(), nullptr);
    // Unknown atoms stay without a name; the others are still read.
    XGetAtomNames(display, atoms.data(), static_cast<int>(atoms.size()), names.data());
    std::vector<std::string> types;
    for (char* name : names) {
      if (!name) continue;
      types.emplace_back(name);
      XFree(name);
    }
    return types;
  }

  void answered(const XSelectionEvent& event) {
    if (event.requestor != window || event.selection != clipboard) return;
    const auto part = std::find(targets.begin(), targets.end(), event.target);
    if (part == targets.end()) return;
    const Part asked = parts[static_cast<std::size_t>(part - targets.begin())];
    Pending* offer = nullptr;
    if (event.property != None) {
      auto owner = owning(event.property);
      // The time tells a late answer to an offer given up from the one that now has its properties.
      const bool sameTime = event.time == CurrentTime || (owner && event.time == owner->first->time);
      if (owner && owner->second == asked && sameTime) offer = owner->first;
    } else {
      // A refusal names no property: the oldest offer of that time (if the owner gave one) still waiting.
      auto waiting = std::find_if(pending.begin(), pending.end(), [&](const Pending& candidate) {
        return (candidate.time == event.time || event.time == CurrentTime) && candidate.read.awaiting(asked) &&
               !candidate.read.incremental(asked);
      });
      if (waiting != pending.end()) offer = &*waiting;
    }
    if (!offer) return;
    const auto now = nowMs();
    auto answer = event.property == None ? std::nullopt : take(event.property, ClipboardOfferRead::maximumBytes(asked));
    if (answer && answer->type == incr) {
      offer->read.incrementsStarted(asked, now);
    } else if (asked == Part::targets) {
      offer->read.targetsAnswered(answer ? typeNames(*answer) : std::nullopt, now);
    } else {
      const bool bytes = answer && answer->format == 8;
      offer->read.answered(asked, bytes ? std::optional<std::string_view>(answer->bytes) : std::nullopt, now);
    }
  }

  void propertyChanged(const XPropertyEvent& event) {
    if (event.window != window || event.state != PropertyNewValue) return;
    auto owner = owning(event.atom);
    if (!owner || !owner->first->read.incremental(owner->second)) return;
    auto chunk = take(event.atom, ClipboardOfferRead::maximumBytes(owner->second));
    // An increment that is not bytes is left out; the read then ends at its deadline.
    if (chunk && chunk->format == 8 && !chunk->bytes.empty()) {
      owner->first->read.increment(owner->second, chunk->bytes, nowMs());
    } else if (chunk && chunk->items == 0) {
      owner->first->read.increment(owner->second, {}, nowMs());
    }
  }

  // Asks for the hints the targets call for and reports the offers that are finished, oldest first.
  void settle() {
    const auto now = nowMs();
    for (auto& offer : pending) {
      offer.read.checkTime(now);
      if (offer.read.outcome() == Outcome::readHint) {
        ask(offer, Part::hint);
        offer.read.asked(Part::hint, now);
      }
    }
    while (!pending.empty()) {
      const auto outcome = pending.front().read.outcome();
      if (outcome == Outcome::waiting) break;
      if (outcome == Outcome::deliver || outcome == Outcome::readElsewhere) {
        report(pending.front().read.offer(), outcome == Outcome::deliver);
      }
      pending.pop_front();
    }
  }

  void handle(XEvent& event) {
    if (event.type == fixesEvent + XFixesSelectionNotify) {
      ownerChanged(reinterpret_cast<const XFixesSelectionNotifyEvent&>(event));
    } else if (event.type == SelectionNotify) {
      answered(event.xselection);
    } else if (event.type == PropertyNotify) {
      propertyChanged(event.xproperty);
    }
  }

  int millisecondsToWait() const {
    std::optional<std::int64_t> first;
    for (const auto& offer : pending) {
      if (auto deadline = offer.read.deadlineMs()) first = std::min(first.value_or(*deadline), *deadline);
    }
    if (!first) return -1;
    return static_cast<int>(std::clamp<std::int64_t>(*first - nowMs(), 0, ClipboardOfferRead::answerTimeoutMs));
  }

  void run(int wake) {
    while (true) {
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
      }
      settle();
      XFlush(display);
      // Answers read while asking are already queued.
      if (XQLength(display) > 0) continue;
      std::array<pollfd, 2> fds = {pollfd{ConnectionNumber(display), POLLIN, 0}, pollfd{wake, POLLIN, 0}};
      if (poll(fds.data(), fds.size(), millisecondsToWait()) < 0 && errno != EINTR) {
        logLine("Clipboard: the X connection cannot be waited on; copies are no longer recorded");
        return;
      }
      if (fds[1].revents != 0) return;
      if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
        logLine("Clipboard: the X connection closed; copies are no longer recorded");
        return;
      }
    }
  }
};

// On the reader's thread: the connection and its set-up are round trips the start-up need not wait for.
std::unique_ptr<X11ClipboardReader::Connection> X11ClipboardReader::Connection::open(const std::string& displayName,
                                                                                     Read read) {
  Display* display = XOpenDisplay(displayName.c_str());
  if (!display) {
    logLine("Clipboard: cannot open the display " + displayName + "; copies are not recorded");
    return nullptr;
  }
  auto connection = std::make_unique<Connection>(display);
  int fixesError = 0;
  if (!XFixesQueryExtension(display, &connection->fixesEvent, &fixesError)) {
    logLine("Clipboard: the X server lacks XFixes; copies are not recorded");
    return nullptr;
  }
  std::vector<std::string> names = {"CLIPBOARD", "INCR", "TARGETS", "UTF8_STRING", "x-kde-passwordManagerHint"};
  for (std::size_t slot = 0; slot < slots; ++slot) {
    for (const char* part : {"TARGETS", "TEXT", "HINT"}) {
      names.push_back("_QUORVEL_CLIPBOARD_" + std::to_string(slot) + "_" + part);
    }
  }
  std::vector<char*> pointers;
  for (auto& name : names) pointers.push_back(name.data());
  std::vector<Atom> atoms(names.size());
  XInternAtoms(display, pointers.data(), static_cast<int>(pointers.size()), False, atoms.data());
  connection->clipboard = atoms[0];
  connection->incr = atoms[1];
  std::copy_n(atoms.begin() + 2, 3, connection->targets.begin());
  for (std::size_t slot = 0; slot < slots; ++slot) {
    std::copy_n(atoms.begin() + 5 + 3 * slot, 3, connection->properties[slot].begin());
  }

  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  connection->window = XCreateWindow(display, DefaultRootWindow(display), -1, -1, 1, 1, 0, 0, InputOnly,
                                     CopyFromParent, CWEventMask, &attributes);
  XFixesSelectSelectionInput(display, connection->window, connection->clipboard, XFixesSetSelectionOwnerNotifyMask);
  XFlush(display);
  connection->report = std::move(read);
  return connection;
}

std::unique_ptr<X11ClipboardReader> X11ClipboardReader::open(const std::string& displayName, Read read) {
  const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    logLine("Clipboard: no eventfd for the reader; copies are not recorded");
    return nullptr;
  }
  return std::unique_ptr<X11ClipboardReader>(new X11ClipboardReader(displayName, std::move(read), wake));
}

X11ClipboardReader::X11ClipboardReader(std::string displayName, Read read, int wake)
    : wake_(wake), thread_([this, displayName = std::move(displayName), read = std::move(read)]() mutable {
        connection_ = Connection::open(displayName, std::move(read));
        if (connection_) connection_->run(wake_);
      }) {}

X11ClipboardReader::~X11ClipboardReader() {
  const std::uint64_t one = 1;
  if (write(wake_, &one, sizeof one) < 0) logLine("Clipboard: the reader could not be woken to stop");
  thread_.join();
  close(wake_);
}

}  // namespace quorvel
