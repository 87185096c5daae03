/*
 * Redirects descriptors into unnamed temporary files and reads the files back afterwards.
 * Descriptor_Capture does this within the process and keeps a duplicate of the original descriptor
 * to restore; Run_In_Child does it in a forked child and also collects the exit status.
 */
#include "support/descriptor_capture.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace Test_Support {

namespace {

// Exit statuses by which a child tells that the test itself went wrong.
constexpr int Setup_Failed = 120;
constexpr int Body_Threw = 121;

int Anonymous_File() {
  std::FILE* f = std::tmpfile();
  if (f == nullptr) throw std::runtime_error("no temporary file for a capture");
  // The duplicate keeps the file open after fclose, and the file disappears once its last
  // descriptor is closed.
  const int fd = ::dup(::fileno(f));
  std::fclose(f);
  return fd;
}

std::string Read_All(int File) {
  std::string text;
  char chunk[4096];
  ::lseek(File, 0, SEEK_SET);
  for (;;) {
    const ssize_t n = ::read(File, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

// A descriptor for the child's sink; -1 for a capture, which the caller makes itself.
int Open_Sink(Child_Sink Sink) {
  switch (Sink) {
    case Child_Sink::FULL_DEVICE:
      return ::open("/dev/full", O_WRONLY);
    case Child_Sink::CLOSED_PIPE: {
      int ends[2];
      if (::pipe(ends) != 0) return -1;
      ::close(ends[0]);
      // With the read end closed, a write to this pipe raises SIGPIPE, or fails with EPIPE if that
      // signal is ignored.
      return ends[1];
    }
    case Child_Sink::CAPTURE:
      break;
  }
  return -1;
}

}  // namespace

Descriptor_Capture::Descriptor_Capture(int Descriptor) : descriptor_(Descriptor) {
  // Text already buffered must reach the original descriptor, not the capture.
  std::fflush(nullptr);
  file_ = Anonymous_File();
  saved_ = ::dup(descriptor_);
  ::dup2(file_, descriptor_);
}

Descriptor_Capture::~Descriptor_Capture() { Finish(); }

std::string Descriptor_Capture::Finish() {
  // A negative saved_ means already restored, so the destructor may follow an explicit Finish.
  if (saved_ < 0) return std::string();
  ::dup2(saved_, descriptor_);
  ::close(saved_);
  saved_ = -1;
  std::string text = Read_All(file_);
  ::close(file_);
  file_ = -1;
  return text;
}

Child_Outcome Run_In_Child(const std::function<void()>& Body, Child_Sink Out, Child_Sink Err) {
  // Otherwise the child would inherit a copy of any buffered text.
  std::fflush(nullptr);
  const int out_file = Anonymous_File();
  const int err_file = Anonymous_File();
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = Out == Child_Sink::CAPTURE ? out_file : Open_Sink(Out);
    const int err = Err == Child_Sink::CAPTURE ? err_file : Open_Sink(Err);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(Setup_Failed);
    // The child leaves by _exit, which runs no exit handlers and flushes no stdio buffers, so Body
    // must flush what it prints through stdio.
    try {
      Body();
    } catch (...) {
      ::_exit(Body_Threw);
    }
    ::_exit(0);
  }
  Child_Outcome outcome;
  int status = 0;
  ::waitpid(child, &status, 0);
  outcome.Exited = WIFEXITED(status);
  outcome.Status = outcome.Exited ? WEXITSTATUS(status) : -1;
  outcome.Out = Read_All(out_file);
  outcome.Err = Read_All(err_file);
  ::close(out_file);
  ::close(err_file);
  return outcome;
}

}  // namespace Test_Support
