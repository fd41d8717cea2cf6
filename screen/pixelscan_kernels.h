// The vector kernels of pixelscan, written once for a vector width and
// compiled per instruction set (pixelscan.cpp for the baseline,
// pixelscan_avx2.cpp for AVX2). Only plain C++ and intrinsics in here: these
// functions are compiled for instruction sets other parts may not allow.
//
// Include inside an anonymous namespace, after defining the vector traits V:
//   V::Reg, V::kLanes, V::load(const uint32_t*), V::set1(uint32_t),
//   V::inWindow(Reg pixels, Reg lo, Reg span) -> Reg (all ones where inside),
//   V::mask(Reg) -> lane bits, V::add/sub, V::greater(a, b) (signed).

template <class V>
int firstInWindowV(const std::uint32_t* p, int n, pixelscan::Window w) {
    using Reg = typename V::Reg;
    constexpr int L = V::kLanes;
    const Reg lo = V::set1(w.lo);
    const Reg span = V::set1(w.span);
    int i = 0;
    for (; i + 4 * L <= n; i += 4 * L) {
        const Reg m0 = V::inWindow(V::load(p + i), lo, span);
        const Reg m1 = V::inWindow(V::load(p + i + L), lo, span);
        const Reg m2 = V::inWindow(V::load(p + i + 2 * L), lo, span);
        const Reg m3 = V::inWindow(V::load(p + i + 3 * L), lo, span);
        if (V::mask(V::orr(V::orr(m0, m1), V::orr(m2, m3))) != 0) {
            if (unsigned m = V::mask(m0)) return i + __builtin_ctz(m);
            if (unsigned m = V::mask(m1)) return i + L + __builtin_ctz(m);
            if (unsigned m = V::mask(m2)) return i + 2 * L + __builtin_ctz(m);
            return i + 3 * L + __builtin_ctz(V::mask(m3));
        }
    }
    for (; i + L <= n; i += L) {
        if (unsigned m = V::mask(V::inWindow(V::load(p + i), lo, span))) return i + __builtin_ctz(m);
    }
    for (; i < n; ++i) {
        if (pixelscan::inWindow(p[i], w)) return i;
    }
    return n;
}

template <class V>
int lastInWindowV(const std::uint32_t* p, int n, pixelscan::Window w) {
    using Reg = typename V::Reg;
    constexpr int L = V::kLanes;
    const Reg lo = V::set1(w.lo);
    const Reg span = V::set1(w.span);
    int end = n;  // pixels [0, end) remain
    for (; end >= 4 * L; end -= 4 * L) {
        const int i = end - 4 * L;
        const Reg m0 = V::inWindow(V::load(p + i), lo, span);
        const Reg m1 = V::inWindow(V::load(p + i + L), lo, span);
        const Reg m2 = V::inWindow(V::load(p + i + 2 * L), lo, span);
        const Reg m3 = V::inWindow(V::load(p + i + 3 * L), lo, span);
        if (V::mask(V::orr(V::orr(m0, m1), V::orr(m2, m3))) != 0) {
            if (unsigned m = V::mask(m3)) return i + 3 * L + 31 - __builtin_clz(m);
            if (unsigned m = V::mask(m2)) return i + 2 * L + 31 - __builtin_clz(m);
            if (unsigned m = V::mask(m1)) return i + L + 31 - __builtin_clz(m);
            return i + 31 - __builtin_clz(V::mask(m0));
        }
    }
    for (; end >= L; end -= L) {
        if (unsigned m = V::mask(V::inWindow(V::load(p + end - L), lo, span))) return end - L + 31 - __builtin_clz(m);
    }
    for (int i = end - 1; i >= 0; --i) {
        if (pixelscan::inWindow(p[i], w)) return i;
    }
    return -1;
}

// Moves the care pixel at k to the front. A pixel that just ended a place
// tends to end its neighbours too (stripes, repeated texture); an exact match
// does not depend on the order in which the pixels are compared. The cost is
// no more than the comparisons that led here.
inline void moveToFront(pixelscan::CarePixel* care, int k) {
    const pixelscan::CarePixel killer = care[k];
    for (int j = k; j > 0; --j) care[j] = care[j - 1];
    care[0] = killer;
}

// Exact test of one place: the index of its first missing care pixel, or careCount.
inline int firstMissScalar(const std::uint32_t* at, const pixelscan::CarePixel* care, int careCount) {
    for (int k = 0; k < careCount; ++k)
        if (!pixelscan::inWindow(at[care[k].offset], care[k].window)) return k;
    return careCount;
}

// Exact search over count places, reordering care as it goes.
inline int firstExactScalar(const std::uint32_t* base, int count, pixelscan::CarePixel* care, int careCount) {
    for (int i = 0; i < count; ++i) {
        const int k = firstMissScalar(base + i, care, careCount);
        if (k == careCount) return i;
        if (k > 0) moveToFront(care, k);
    }
    return count;
}

// Misses of one candidate, counting stops once it exceeds the budget.
inline bool acceptedScalar(const std::uint32_t* at, const pixelscan::CarePixel* care, int careCount, int budget) {
    int misses = 0;
    for (int k = 0; k < careCount; ++k) {
        if (!pixelscan::inWindow(at[care[k].offset], care[k].window) && ++misses > budget) return false;
    }
    return true;
}

template <class V>
int firstAcceptedV(const std::uint32_t* base, int count, pixelscan::CarePixel* care, int careCount,
                   int budget) {
    using Reg = typename V::Reg;
    constexpr int L = V::kLanes;
    constexpr unsigned kAll = (1u << L) - 1u;
    int i = 0;
    if (budget == 0) {
        // Every care pixel must match: a block of places is done as soon as
        // each of them has missed once.
        for (; i + L <= count; i += L) {
            const std::uint32_t* at = base + i;
            unsigned alive = kAll;
            int k = 0;
            for (; k < careCount; ++k) {
                const Reg m = V::inWindow(V::load(at + care[k].offset), V::set1(care[k].window.lo),
                                          V::set1(care[k].window.span));
                alive &= V::mask(m);
                if (alive == 0) break;
            }
            if (alive != 0) return i + __builtin_ctz(alive);
            if (k > 0) moveToFront(care, k);
        }
        return i + firstExactScalar(base + i, count - i, care, careCount);
    } else {
        const Reg limit = V::set1(static_cast<std::uint32_t>(budget));
        const Reg one = V::set1(1u);
        for (; i + L <= count; i += L) {
            const std::uint32_t* at = base + i;
            Reg misses = V::set1(0u);
            unsigned over = 0;
            int k = 0;
            // No place can be over the budget before budget + 1 pixels were tried.
            const int quiet = budget < careCount ? budget : careCount;
            for (; k < quiet; ++k) {
                const Reg m = V::inWindow(V::load(at + care[k].offset), V::set1(care[k].window.lo),
                                          V::set1(care[k].window.span));
                misses = V::add(misses, V::andnot(m, one));
            }
            for (; k < careCount; ++k) {
                const Reg m = V::inWindow(V::load(at + care[k].offset), V::set1(care[k].window.lo),
                                          V::set1(care[k].window.span));
                misses = V::add(misses, V::andnot(m, one));
                over = V::mask(V::greater(misses, limit));
                if (over == kAll) break;
            }
            const unsigned accepted = ~over & kAll;
            if (accepted != 0) return i + __builtin_ctz(accepted);
        }
    }
    for (; i < count; ++i) {
        if (acceptedScalar(base + i, care, careCount, budget)) return i;
    }
    return count;
}
