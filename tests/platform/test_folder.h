/*
 * Gives file tests a folder of their own and whole-file reads and writes in binary, so that line
 * ends stay as they are.
 */
#pragma once
// A fresh, empty temporary folder per test case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <string>

namespace pommeray::platform::testing_support {

// Must be called inside a running test, whose names go into the path, such as
// pommeray-WindowStateFile-RoundTrip-round.
inline std::filesystem::path fresh_folder(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto folder = std::filesystem::path(::testing::TempDir()) /
                ("pommeray-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + name);
  // What an earlier run left behind would otherwise be read as this run's.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A file that cannot be opened reads as empty text.
inline std::string read_text(const std::filesystem::path& file) {
  std::string text;
  if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
    std::fclose(in);
  }
  return text;
}

inline void write_text(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace pommeray::platform::testing_support
