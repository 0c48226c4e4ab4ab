#pragma once

#include "artifact.h"
#include "format.h"

#include "outcome.h"

#include <functional>
#include <string>
#include <variant>

// One way from an artifact and a format to what is written, for every front
// end. The text formats are written here; the workbook and the pictures by
// backends the front end hands over: the command line loads them as modules
// when asked for them; the companion loads the workbook's and links the
// painters, which draw its window too.
namespace tavrelon::writers {

// A writer that can only fill a file by name, given a temporary path beside
// the target; the caller renames it into place.
using FileProducer = std::function<design::Outcome<bool>(const std::string &path)>;

// The bytes of the file, or the writer that makes it.
using Product = std::variant<std::string, FileProducer>;

using XlsxBackend = design::Outcome<bool>(const Artifact &artifact, const std::string &path);
using RenderBackend = design::Outcome<std::string>(const Artifact &artifact, Format format,
                                                   PixelSize size);

// Only the one a format's Backend names needs to be there.
struct Backends {
    XlsxBackend *xlsx = nullptr;     // writers::WriteXlsx
    RenderBackend *render = nullptr; // charts::Render
};

struct WriteOptions {
    bool bom = false; // CSV: a byte order mark first, for Excel on a Chinese Windows
    PixelSize size = DefaultPictureSize;
};

design::Outcome<Product> Produce(const Artifact &artifact, Format format,
                                 const WriteOptions &options, const Backends &backends);

} // namespace tavrelon::writers
