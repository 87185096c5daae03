// The main program of every unit-test binary. Each case starts from the state a fresh run
// has: before it, every unit is started again, so that a binary run whole behaves as each
// case run in a process of its own.
#include <gtest/gtest.h>

#include "driver/start_up.hpp"

namespace {

class Start_Each_Case : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { Start_Up::Start_Units(); }
};

}  // namespace

int main(int Argument_Count, char** Arguments) {
  ::testing::InitGoogleTest(&Argument_Count, Arguments);
  ::testing::UnitTest::GetInstance()->listeners().Append(new Start_Each_Case);
  return RUN_ALL_TESTS();
}
