// Test helpers that catch what the program writes to its standard descriptors, and that run
// a piece of code in a child process to see how it ends.
#pragma once

#include <functional>
#include <string>

namespace Test_Support {

// Sends everything written to Descriptor into an anonymous file until Finish (or the
// destructor) puts the original descriptor back.
class Descriptor_Capture {
 public:
  explicit Descriptor_Capture(int Descriptor);
  ~Descriptor_Capture();
  Descriptor_Capture(const Descriptor_Capture&) = delete;
  Descriptor_Capture& operator=(const Descriptor_Capture&) = delete;

  // Restores the descriptor and returns every byte written to it meanwhile.
  std::string Finish();

 private:
  int descriptor_;
  int saved_ = -1;
  int file_ = -1;
};

// How a child process ended and what it wrote.
struct Child_Outcome {
  bool Exited = false;  // ended by a process exit, not by a signal
  int Status = -1;      // its exit status when Exited
  std::string Out;      // bytes written to descriptor 1, when it was captured
  std::string Err;      // bytes written to descriptor 2, when it was captured
};

// Where a descriptor of the child goes.
enum class Child_Sink { CAPTURE, FULL_DEVICE, CLOSED_PIPE };

// Runs Body in a forked child whose descriptors 1 and 2 go to the given sinks; the child
// ends with status 0 when Body returns, 120 when its descriptors could not be set up and
// 121 when Body throws.
Child_Outcome Run_In_Child(const std::function<void()>& Body, Child_Sink Out = Child_Sink::CAPTURE,
                           Child_Sink Err = Child_Sink::CAPTURE);

}  // namespace Test_Support
