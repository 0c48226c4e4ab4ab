#include "sewer_writers.h"

namespace tavrelon::writers {

std::string SewerSwmm(const design::SewerTable &)
{
    return {}; // written in the next change
}

} // namespace tavrelon::writers
