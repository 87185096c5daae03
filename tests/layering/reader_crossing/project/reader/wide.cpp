// A reader unit that takes the whole of the project units' services and calls the
// evaluation: the check rejects both.
#include "project/processor/prj.hpp"
#include <project/processor/prj-proc.hpp>
