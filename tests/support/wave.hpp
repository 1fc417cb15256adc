// A WAVE file of silence for the tests: the header of 16-bit stereo at
// 44,100 Hz, then `bytes` of data that take no room on the disk (sparse).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

inline void write_wave(const std::string& path, std::uint32_t bytes) {
  {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16), u16(1), u16(2), u32(44100), u32(176400), u16(4), u16(16);
    out << "data";
    u32(bytes);
  }
  std::filesystem::resize_file(path, 44 + std::uintmax_t{bytes});
}

}  // namespace test_support
