// A core header that reaches up into the project folder: the layering check rejects it.
#pragma once

#include "project/reader/sinput.hpp"
