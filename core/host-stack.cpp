// The size that the main thread's stack may grow to. Part of the host layer.
#include <sys/resource.h>

#include "core/host.hpp"

namespace Host {

std::size_t Stack_Size_Limit() {
  constexpr std::size_t Usual_Limit = std::size_t{8} << 20;
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return Usual_Limit;
  return static_cast<std::size_t>(limit.rlim_cur);
}

}  // namespace Host
