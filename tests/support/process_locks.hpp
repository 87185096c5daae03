// What the kernel's table of file locks says of a process, for cases in which one process
// must wait for a lock that another holds before the case goes on.
#pragma once

namespace Test_Support {

// Whether the process Process waits for a file lock now.
bool Waits_For_A_Lock(int Process);

// Waits until the process Process waits for a file lock, looking every 10 ms for at most
// ten seconds; false when it never did.
bool Await_Lock_Waiter(int Process);

// Whether the directory or file Path can be locked exclusively at once by a new open of
// it (the lock is let go again): no process holds a lock on it.
bool Lock_Is_Free(const char* Path);

}  // namespace Test_Support
