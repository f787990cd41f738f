#include "voice/dictation_wave.h"

#include <cstdint>

namespace quorvel {

namespace {

void put32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void put16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xff));
  out.push_back(static_cast<char>(value >> 8));
}

}  // namespace

std::string dictationWave(std::string_view pcm) {
  auto dataSize = static_cast<std::uint32_t>(pcm.size() + 2 * dictationSilenceBytes);
  std::string wave;
  wave.reserve(dictationWaveBytes(pcm.size()));
  wave += "RIFF";
  put32(wave, dataSize + 36);
  wave += "WAVEfmt ";
  put32(wave, 16);
  put16(wave, 1);  // integer PCM
  put16(wave, 1);  // channels
  put32(wave, 24000);
  put32(wave, 48000);
  put16(wave, 2);
  put16(wave, 16);
  wave += "data";
  put32(wave, dataSize);
  wave.append(dictationSilenceBytes, '\0');
  wave += pcm;
  wave.append(dictationSilenceBytes, '\0');
  return wave;
}

}  // namespace quorvel
