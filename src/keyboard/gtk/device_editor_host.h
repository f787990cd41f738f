#pragma once

#include <string>

#include "bridge/gtk/page_view_host.h"

namespace quorvel {

// The editor view's bridge script: "bridge.js" of the resources folder at document start, when it
// can be read. Before the first load.
void makeDeviceEditor(PageViewHost& editor, const std::string& editorFolder);

// Adds the page-class script and loads the rewritten "device.html" of the editor folder.
void loadDeviceEditor(PageViewHost& editor, const std::string& editorFolder);

}  // namespace quorvel
