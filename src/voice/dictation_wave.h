#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The recogniser's input: a RIFF wave of 16-bit mono PCM at 24 kHz holding the recording between two
// stretches of 0.35 s of silence.
std::string dictationWave(std::string_view pcm);

}  // namespace quorvel
