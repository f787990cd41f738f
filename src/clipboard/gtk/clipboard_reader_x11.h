#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "clipboard/clipboard_watch.h"

namespace quorvel {

// Reads each new owner's CLIPBOARD offer over an X connection and a thread of its own, so that a busy main
// loop cannot make it ask late: an owner that has changed again answers with its newer contents. Reports
// every offer from its thread, in the order the owners came: complete (the text, or a private offer without
// it), or with only its types when the contents are not UTF-8 text and must be read elsewhere.
class X11ClipboardReader {
 public:
  using Read = std::function<void(ClipboardOffer offer, bool complete)>;

  // Connects on its own thread; a display that cannot be opened or lacks XFixes is logged there and
  // records nothing.
  static std::unique_ptr<X11ClipboardReader> open(const std::string& displayName, Read read);
  // Stops the thread and waits for it.
  ~X11ClipboardReader();
  X11ClipboardReader(const X11ClipboardReader&) = delete;
  X11ClipboardReader& operator=(const X11ClipboardReader&) = delete;

 private:
  struct Connection;
  X11ClipboardReader(std::string displayName, Read read, int wake);

  // Made and used on the thread only; closed once the thread has ended.
  std::unique_ptr<Connection> connection_;
  // An eventfd that tells the thread to stop.
  int wake_;
  std::thread thread_;
};

}  // namespace quorvel
