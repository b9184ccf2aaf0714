#pragma once
// The data every benchmark draws: the chess model and the demo scene built around it.
#include <memory>
#include <string>

#include "app/program.h"

namespace swr::bench {

// $SWR_BENCH_MODEL when set, otherwise the shipped chess set, otherwise the copy kept with
// the test data.
std::string benchModelPath();

// The demo scene at width x height with the model loaded and one frame drawn at angle 0, so
// the shaders hold a real frame's uniforms. Null (with error set) when the model does not load.
std::unique_ptr<Program> makeScene(int width, int height, std::string& error);

} // namespace swr::bench
