#include "screen/pixelscan.h"

#include <algorithm>
#include <iterator>
#include <numeric>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#define PIXELSCAN_X86 1
#endif

namespace pixelscan {

// Implemented in pixelscan_avx2.cpp.
int firstInWindowAvx2(const std::uint32_t* p, int n, Window w);
int lastInWindowAvx2(const std::uint32_t* p, int n, Window w);
int firstAcceptedAvx2(const std::uint32_t* base, int count, CarePixel* care, int careCount, int budget);

namespace {

#if PIXELSCAN_X86
struct Sse2 {
    using Reg = __m128i;
    static constexpr int kLanes = 4;
    static Reg load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static Reg set1(std::uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }
    static Reg inWindow(Reg p, Reg lo, Reg span) {
        return _mm_cmpeq_epi32(_mm_subs_epu8(_mm_sub_epi8(p, lo), span), _mm_setzero_si128());
    }
    static unsigned mask(Reg m) { return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(m))); }
    static Reg orr(Reg a, Reg b) { return _mm_or_si128(a, b); }
    static Reg andnot(Reg a, Reg b) { return _mm_andnot_si128(a, b); }
    static Reg add(Reg a, Reg b) { return _mm_add_epi32(a, b); }
    static Reg greater(Reg a, Reg b) { return _mm_cmpgt_epi32(a, b); }
};
#endif

#include "screen/pixelscan_kernels.h"

int firstInWindowScalar(const std::uint32_t* p, int n, Window w) {
    for (int i = 0; i < n; ++i)
        if (inWindow(p[i], w)) return i;
    return n;
}
int lastInWindowScalar(const std::uint32_t* p, int n, Window w) {
    for (int i = n - 1; i >= 0; --i)
        if (inWindow(p[i], w)) return i;
    return -1;
}
int firstAcceptedScalar(const std::uint32_t* base, int count, CarePixel* care, int careCount, int budget) {
    if (budget == 0) return firstExactScalar(base, count, care, careCount);
    for (int i = 0; i < count; ++i)
        if (acceptedScalar(base + i, care, careCount, budget)) return i;
    return count;
}

struct KernelSet {
    int (*first)(const std::uint32_t*, int, Window) = firstInWindowScalar;
    int (*last)(const std::uint32_t*, int, Window) = lastInWindowScalar;
    int (*accepted)(const std::uint32_t*, int, CarePixel*, int, int) = firstAcceptedScalar;
};

KernelSet kernelSet(Kernels kernels) {
    KernelSet set;
#if PIXELSCAN_X86
    if (kernels == Kernels::Scalar) return set;
    __builtin_cpu_init();
    if (kernels == Kernels::Best && __builtin_cpu_supports("avx2")) {
        set.first = firstInWindowAvx2;
        set.last = lastInWindowAvx2;
        set.accepted = firstAcceptedAvx2;
    } else {
        set.first = firstInWindowV<Sse2>;
        set.last = lastInWindowV<Sse2>;
        set.accepted = firstAcceptedV<Sse2>;
    }
#else
    (void)kernels;
#endif
    return set;
}

KernelSet& active() {
    static KernelSet set = kernelSet(Kernels::Best);
    return set;
}

}  // namespace

void selectKernels(Kernels kernels) { active() = kernelSet(kernels); }

Window makeWindow(int redLow, int redHigh, int greenLow, int greenHigh, int blueLow, int blueHigh) {
    Window w;
    w.lo = static_cast<std::uint32_t>(redLow | (greenLow << 8) | (blueLow << 16));
    w.span = static_cast<std::uint32_t>((redHigh - redLow) | ((greenHigh - greenLow) << 8) |
                                        ((blueHigh - blueLow) << 16)) |
             0xFF000000u;
    return w;
}

Window windowAround(platform::Colour colour, int tolerance) {
    tolerance = std::min(tolerance, 255);  // wider changes nothing
    auto low = [&](int c) { return std::max(c - tolerance, 0); };
    auto high = [&](int c) { return std::min(c + tolerance, 255); };
    const int r = platform::redOf(colour);
    const int g = platform::greenOf(colour);
    const int b = platform::blueOf(colour);
    return makeWindow(low(r), high(r), low(g), high(g), low(b), high(b));
}

int firstInWindow(const std::uint32_t* pixels, int n, Window w) {
    if (n <= 0) return n < 0 ? 0 : n;
    return active().first(pixels, n, w);
}

int lastInWindow(const std::uint32_t* pixels, int n, Window w) {
    if (n <= 0) return -1;
    return active().last(pixels, n, w);
}

int firstAccepted(const std::uint32_t* base, int count, CarePixel* care, int careCount, int budget) {
    if (count <= 0) return count < 0 ? 0 : count;
    if (budget < 0) return count;  // even a perfect place has zero misses
    return active().accepted(base, count, care, careCount, budget);
}

ColourShares::ColourShares(const platform::FrameView& block) {
    // A sample is plenty: the shares only decide an order.
    constexpr std::size_t kSample = 2048;
    const auto width = static_cast<std::size_t>(block.width);
    const std::size_t count = width * static_cast<std::size_t>(block.height);
    const std::size_t step = count <= kSample ? 1 : (count / kSample) | 1;
    // Every step-th pixel in reading order; the position moves on without a
    // division per sample, which would cost more than the counting.
    std::size_t x = 0;
    int y = 0;
    for (std::size_t i = 0; i < count; i += step) {
        const std::uint32_t p = block.row(y)[x];
        ++below_[0][(p & 0xFF) + 1];
        ++below_[1][((p >> 8) & 0xFF) + 1];
        ++below_[2][((p >> 16) & 0xFF) + 1];
        x += step;
        if (x >= width) {
            y += static_cast<int>(x / width);
            x %= width;
        }
    }
    for (auto& channel : below_) std::partial_sum(std::begin(channel), std::end(channel), std::begin(channel));
}

void ColourShares::order(std::vector<CarePixel>& care, std::size_t lead) const {
    if (care.size() < 2) return;
    // The chance that a pixel lies in a window is taken as the product of its
    // channels' shares: enough to put first a colour the block never shows.
    struct Ranked {
        std::uint64_t chance;
        std::uint32_t index;
    };
    std::vector<Ranked> ranked(care.size());
    for (std::size_t k = 0; k < care.size(); ++k) {
        const Window w = care[k].window;
        std::uint64_t chance = 1;
        for (int c = 0; c < 3; ++c) {
            const int lo = static_cast<int>((w.lo >> (8 * c)) & 0xFF);
            const int hi = std::min(lo + static_cast<int>((w.span >> (8 * c)) & 0xFF), 255);
            chance *= below_[c][hi + 1] - below_[c][lo];
        }
        ranked[k] = {chance, static_cast<std::uint32_t>(k)};
    }
    auto before = [](const Ranked& a, const Ranked& b) {
        return a.chance != b.chance ? a.chance < b.chance : a.index < b.index;
    };
    const auto sorted = static_cast<std::ptrdiff_t>(std::min(lead, ranked.size()));
    std::partial_sort(ranked.begin(), ranked.begin() + sorted, ranked.end(), before);
    std::sort(ranked.begin() + sorted, ranked.end(),
              [](const Ranked& a, const Ranked& b) { return a.index < b.index; });
    std::vector<CarePixel> ordered;
    ordered.reserve(care.size());
    for (const Ranked& r : ranked) ordered.push_back(care[r.index]);
    care.swap(ordered);
}

}  // namespace pixelscan
