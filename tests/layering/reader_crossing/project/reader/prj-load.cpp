// The reading of a project calls the evaluation: the one reader file that may.
#include "project/processor/prj-proc.hpp"
