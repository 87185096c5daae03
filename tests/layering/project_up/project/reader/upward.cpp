// A reader unit that reaches up into the driver: the layering check rejects it.
#include "driver/start_up.hpp"
