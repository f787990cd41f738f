#pragma once

#include <string>

namespace quorvel {

// Puts a PNG image on the CLIPBOARD as "image/png", offered as exactly these bytes: reading it back
// gives the same image, which the history then knows.
void offerClipboardPng(std::string png);

}  // namespace quorvel
