/*
 * Gives a test a private directory on disk and helpers that write and read whole files by a path
 * relative to it.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// A fresh folder under the system temporary folder, removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() /
           ("jewelkin-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    // With an error_code a failed removal is reported through ec instead of thrown; an exception
    // leaving a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::filesystem::path Write(const std::string& relative, const std::string& content) const {
    const auto file = path / relative;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the content is
    // written out before the path is returned.
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(path / relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};
