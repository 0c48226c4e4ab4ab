#pragma once

// Conversions every binding unit shares: texts as strings, lists as arrays,
// "none" as null. No decision of the library's is taken here.
#include <emscripten/val.h>

#include <optional>
#include <string>

namespace tavrelon::web {

template <typename Texts> emscripten::val TextArray(const Texts &texts)
{
    emscripten::val array = emscripten::val::array();
    for (const auto &text : texts)
        array.call<void>("push", std::string(text));
    return array;
}

template <typename T> emscripten::val OrNull(const std::optional<T> &value)
{
    return value ? emscripten::val(*value) : emscripten::val::null();
}

} // namespace tavrelon::web
