#pragma once
// A SourceModel as a flat run of bytes, to pass it from the process that parsed the file to the
// one that writes the output. Decoding checks every count against what is left, so a cut-off or
// damaged run is refused rather than read past its end.
#include <cstdint>
#include <string>
#include <vector>

#include "import/source_model.h"

namespace swr::import {

void encodeModel(const SourceModel& model, std::string& out);

// False when the bytes are not a complete, consistent model.
bool decodeModel(const uint8_t* data, size_t size, SourceModel& model);

} // namespace swr::import
