#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel {

inline constexpr std::size_t dictationSilenceBytes = 16800;  // 0.35 s on each side

// The size of the wave that dictationWave makes of `pcmBytes` bytes of recording.
constexpr std::size_t dictationWaveBytes(std::size_t pcmBytes) { return 44 + pcmBytes + 2 * dictationSilenceBytes; }

// The recogniser's input: a RIFF wave of 16-bit mono PCM at 24 kHz holding the recording between two
// stretches of 0.35 s of silence.
std::string dictationWave(std::string_view pcm);

}  // namespace quorvel
