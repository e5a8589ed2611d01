// One QApplication for a test program, made before its first test and kept to its end.
// Include it in exactly one source file of the program.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace support {

class QtApp : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "cabwright-test";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const qt_app = ::testing::AddGlobalTestEnvironment(new QtApp);

}  // namespace support
