#pragma once
// Decimal text for floats in the model file's number syntax: plain digits with a decimal point
// and an optional leading minus, never an exponent.
#include <string>

namespace swr {

// Appends the shortest such text that the model reader turns back into exactly value. The
// value must be finite; -0 is written as 0.0.
void appendFloat(std::string& out, float value);

} // namespace swr
