// The library's calls for the page's tab 实测重现期: the return period of an observation and of a gauge record's heaviest rains, as the command line's period and event.
// Nothing is decided here: arguments converted, the library called, what it
// gives converted back.
#include "bind_values.h"

#include <emscripten/bind.h>

EMSCRIPTEN_BINDINGS(tavrelon_period)
{
}
