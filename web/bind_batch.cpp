// The library's calls for the page's tab 批量计算: the batch job over a CSV file's bytes, as the command line's batch.
// Nothing is decided here: arguments converted, the library called, what it
// gives converted back.
#include "bind_values.h"

#include <emscripten/bind.h>

EMSCRIPTEN_BINDINGS(tavrelon_batch)
{
}
