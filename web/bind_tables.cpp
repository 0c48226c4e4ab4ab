// The library's calls for the page's tab 计算图表 and 公式与图表对照: the intensity table, its curves and the comparison of the published series with the formula.
// Nothing is decided here: arguments converted, the library called, what it
// gives converted back.
#include "bind_values.h"

#include <emscripten/bind.h>

EMSCRIPTEN_BINDINGS(tavrelon_tables)
{
}
