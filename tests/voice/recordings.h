#pragma once

#include <soxr.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvel::testing {

// Debian's PocketSphinx test recordings: 16 kHz 16-bit mono raw audio with known transcripts.
inline std::string recording(const std::string& name) { return std::string(QUORVEL_SPHINX_TESTDATA) + "/" + name; }

inline std::vector<std::int16_t> readRaw(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.empty()) throw std::runtime_error("cannot read " + path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  return samples;
}

// 16 kHz to 24 kHz, as the sound server would convert it.
inline std::vector<std::int16_t> resampledTo24k(const std::vector<std::int16_t>& samples) {
  std::vector<std::int16_t> out(samples.size() * 3 / 2 + 64);
  std::size_t written = 0;
  soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
  if (soxr_oneshot(16000, 24000, 1, samples.data(), samples.size(), nullptr, out.data(), out.size(), &written, &io,
                   nullptr, nullptr))
    throw std::runtime_error("resampling failed");
  out.resize(written);
  return out;
}

// The samples as little-endian PCM bytes.
inline std::string pcmBytes(const std::vector<std::int16_t>& samples) {
  std::string bytes;
  for (std::int16_t sample : samples) {
    auto bits = static_cast<std::uint16_t>(sample);
    bytes.push_back(static_cast<char>(bits & 0xff));
    bytes.push_back(static_cast<char>(bits >> 8));
  }
  return bytes;
}

}  // namespace quorvel::testing
