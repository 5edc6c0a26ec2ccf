// Sound tests run on OpenAL's silent output unless the caller chose another one.
#include <cstdlib>

namespace {
const int nullOutput = setenv("ALSOFT_DRIVERS", "null", 0);
}
