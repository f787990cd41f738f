#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct wl_display;
struct zwlr_data_control_offer_v1;

namespace quorvel {

// The text type to ask a wlr-data-control offer for, most precise first; absent when none is offered.
std::optional<std::string> dataControlTextType(const std::vector<std::string>& types);

// Asks the offer's owner to write `type` into a pipe and returns the end to read it from (-1 when no pipe
// could be made). The request is sent before it returns.
int receiveDataControlOffer(wl_display* connection, zwlr_data_control_offer_v1* offer, const std::string& type);

// Reads what the owner writes until it closes the pipe, and closes `fd`. Blocks: a stalled owner is given
// up on after a few seconds, and more than `limit` bytes are cut there (the caller refuses them).
std::optional<std::string> readDataControlPipe(int fd, std::size_t limit);

}  // namespace quorvel
