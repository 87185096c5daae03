// Tree streams held in memory for tests and fuzz targets: what a piece of code writes
// through Tree_IO, caught as bytes, and bytes given back to a piece of code that reads
// them. Each goes through an anonymous file, since the unit reads and writes descriptors.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "core/tree_io.hpp"

namespace Test_Support {

namespace Tree_Stream_Detail {

// An anonymous file, closed when it goes.
class Scratch_File {
 public:
  Scratch_File() : file_(std::tmpfile()) {}
  ~Scratch_File() {
    if (file_ != nullptr) std::fclose(file_);
  }
  Scratch_File(const Scratch_File&) = delete;
  Scratch_File& operator=(const Scratch_File&) = delete;
  int Descriptor() const { return file_ == nullptr ? -1 : ::fileno(file_); }
  void Rewind() const { (void)::lseek(Descriptor(), 0, SEEK_SET); }

 private:
  std::FILE* file_;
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
