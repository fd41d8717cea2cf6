// The AVX2 build of the pixelscan kernels, chosen at run time when the
// processor has AVX2. Nothing from the standard library is used below the
// target switch, so no shared inline code gets compiled for AVX2 here.
#include <cstdint>

#include "screen/pixelscan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace pixelscan {
namespace {

struct Avx2 {
    using Reg = __m256i;
    static constexpr int kLanes = 8;
    static Reg load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static Reg set1(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    static Reg inWindow(Reg p, Reg lo, Reg span) {
        return _mm256_cmpeq_epi32(_mm256_subs_epu8(_mm256_sub_epi8(p, lo), span), _mm256_setzero_si256());
    }
    static unsigned mask(Reg m) { return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(m))); }
    static Reg orr(Reg a, Reg b) { return _mm256_or_si256(a, b); }
    static Reg andnot(Reg a, Reg b) { return _mm256_andnot_si256(a, b); }
    static Reg add(Reg a, Reg b) { return _mm256_add_epi32(a, b); }
    static Reg greater(Reg a, Reg b) { return _mm256_cmpgt_epi32(a, b); }
};

#include "screen/pixelscan_kernels.h"

}  // namespace

int firstInWindowAvx2(const std::uint32_t* p, int n, Window w) { return firstInWindowV<Avx2>(p, n, w); }
int lastInWindowAvx2(const std::uint32_t* p, int n, Window w) { return lastInWindowV<Avx2>(p, n, w); }
int firstAcceptedAvx2(const std::uint32_t* base, int count, CarePixel* care, int careCount, int budget) {
    return firstAcceptedV<Avx2>(base, count, care, careCount, budget);
}

}  // namespace pixelscan

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif
