// Tree streams held in memory for tests and fuzz targets: what a piece of code writes
// through Tree_IO, caught as bytes, and bytes given back to a piece of code that reads
// them. Each goes through an anonymous file, since the unit reads and writes descriptors.
#pragma once

#include <unistd.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "core/tree_io.hpp"

namespace Test_Support {

namespace Tree_Stream_Detail {

// An anonymous file, closed when it goes: one in memory where the system has them (the
// fuzz target of tree files makes one per input, and a file of the temporary directory
// costs more than reading the stream), else one in the temporary directory.
class Scratch_File {
 public:
  Scratch_File() {
#ifdef __linux__
    descriptor_ = ::memfd_create("tree_stream", MFD_CLOEXEC);
#endif
    if (descriptor_ < 0) {
      file_ = std::tmpfile();
      if (file_ != nullptr) descriptor_ = ::fileno(file_);
    }
  }
  ~Scratch_File() {
    if (file_ != nullptr) {
      std::fclose(file_);
    } else if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
  }
  Scratch_File(const Scratch_File&) = delete;
  Scratch_File& operator=(const Scratch_File&) = delete;
  int Descriptor() const { return descriptor_; }
  void Rewind() const { (void)::lseek(Descriptor(), 0, SEEK_SET); }

 private:
  std::FILE* file_ = nullptr;
  int descriptor_ = -1;
};

}  // namespace Tree_Stream_Detail

// The bytes that Body writes into a stream opened for writing.
inline std::string Written_Tree(const std::function<void()>& Body) {
  Tree_Stream_Detail::Scratch_File file;
  Tree_IO::Open_For_Writing(file.Descriptor());
  Body();
  Tree_IO::Finish_Writing();
  file.Rewind();
  std::string bytes;
  char chunk[4096];
  for (long n; (n = ::read(file.Descriptor(), chunk, sizeof chunk)) > 0;) {
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

// Opens a stream for reading on Bytes and runs Body, which reads it.
inline void Read_Tree(std::string_view Bytes, const std::function<void()>& Body) {
  Tree_Stream_Detail::Scratch_File file;
  for (std::size_t done = 0; done < Bytes.size();) {
    const long n = ::write(file.Descriptor(), Bytes.data() + done, Bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  file.Rewind();
  Tree_IO::Open_For_Reading(file.Descriptor());
  Body();
}

}  // namespace Test_Support
