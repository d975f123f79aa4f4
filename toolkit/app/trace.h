// OFDETAIL_TRACE(format, ...): a line in the test build's trace (app/testing.h);
// compiled out, arguments and all, of every other build.
#pragma once

#ifdef ONDREL_TESTING
#include "app/testing.h"
#define OFDETAIL_TRACE(...) ::ofdetail::testing::trace(__VA_ARGS__)
#else
#define OFDETAIL_TRACE(...) ((void)0)
#endif
