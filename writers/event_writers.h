#pragma once

#include "rain_series.h"

#include <string>

// The maxima of a rain-gauge record as text files: CSV with nothing but the
// table, Markdown with its title and notes.
namespace tavrelon::writers {

std::string EventCsv(const design::RainEvent &event);
std::string EventMarkdown(const design::RainEvent &event);

} // namespace tavrelon::writers
