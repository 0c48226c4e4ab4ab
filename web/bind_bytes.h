#pragma once

// Bytes between JavaScript and the library, for the binding units that
// read a user's file: the file's bytes pulled through a callback, and a
// written file's bytes handed back as a Uint8Array of its own.
#include "batch.h"

#include <emscripten/val.h>

#include <string>
#include <string_view>

namespace tavrelon::web {

// Bytes from read(size): a Uint8Array of at most size bytes, empty at the
// end, or a string that says why the file could not be read.
class CallbackSource final : public batch::ByteSource {
public:
    explicit CallbackSource(emscripten::val read) : read_(std::move(read)) {}

    design::Outcome<std::size_t> read(char *buffer, std::size_t size) override
    {
        const emscripten::val piece = read_(size);
        if (piece.isString())
            return design::Failure{piece.as<std::string>()};
        const auto length = piece["length"].as<std::size_t>();
        emscripten::val(
            emscripten::typed_memory_view(length, reinterpret_cast<unsigned char *>(buffer)))
            .call<void>("set", piece);
        return length;
    }

private:
    emscripten::val read_;
};

// A copy of the bytes, exactly as written: a string made from them would
// not keep bytes that are not UTF-8.
inline emscripten::val ByteArray(std::string_view bytes)
{
    return emscripten::val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(),
                                            reinterpret_cast<const unsigned char *>(bytes.data())));
}

} // namespace tavrelon::web
