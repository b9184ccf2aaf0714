// The processor's widest lanes for span routines, asked once.
#include <atomic>

#include "raster/span_routine.h"

namespace swr {

namespace {

bool processorHasAvx2()
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

std::atomic<int> laneCap{8};

} // namespace

bool wideSpanLanes()
{
    // A build without vector lane types (SWR_SIMD off) has no eight-lane routines either.
    static const bool hasAvx2 = SWR_SIMD && processorHasAvx2();
    return hasAvx2 && laneCap.load(std::memory_order_relaxed) >= 8;
}

void limitSpanLanes(int lanes)
{
    laneCap.store(lanes, std::memory_order_relaxed);
}

} // namespace swr
