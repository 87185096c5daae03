// A reader unit that uses the store's types and the parser's services: allowed.
#include "project/processor/prj-require_token.hpp"
#include "project/processor/prj-store.hpp"
