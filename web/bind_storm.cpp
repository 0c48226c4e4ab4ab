// The library's calls for the page's tab 设计雨型: design storms, as the command line's storm.
// Nothing is decided here: arguments converted, the library called, what it
// gives converted back.
#include "bind_values.h"

#include <emscripten/bind.h>

EMSCRIPTEN_BINDINGS(tavrelon_storm)
{
}
