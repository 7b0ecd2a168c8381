// SPDX-License-Identifier: GPL-3.0-or-later
#include "solver/extended_mpfr.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <utility>

namespace kvadrat {
namespace {

std::pair<mpfr_exp_t, mpfr_exp_t> Range() { return {mpfr_get_emin(), mpfr_get_emax()}; }

// Scopes nest, and each gives back the range it found, a throw included.
TEST(ExponentRangeTest, ScopesNestAndRestore) {
    const auto before = Range();
    {
        const auto wide = ExponentRange::Widest();
        EXPECT_EQ(Range(), std::pair(mpfr_get_emin_min(), mpfr_get_emax_max()));
        {
            const ExponentRange half(-23, 16);
            const std::pair<mpfr_exp_t, mpfr_exp_t> halfs(-23, 16);
            EXPECT_EQ(Range(), halfs);
        }
        EXPECT_EQ(Range(), std::pair(mpfr_get_emin_min(), mpfr_get_emax_max()));
        EXPECT_THROW(
            {
                const ExponentRange narrow(-10, 10);
                throw std::runtime_error("out of the scope");
            },
            std::runtime_error);
        EXPECT_EQ(Range(), std::pair(mpfr_get_emin_min(), mpfr_get_emax_max()));
    }
    EXPECT_EQ(Range(), before);
}

// The core's range is set at a thread's first rounding and stays; a later
// call inside a scope of the lab's leaves that scope's range alone.
TEST(ExponentRangeTest, ExtendedRangeIsEachThreadsOwnOnce) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the core for WebAssembly is built without threads";
#endif
    std::pair<mpfr_exp_t, mpfr_exp_t> first, inside, after;
    std::thread([&] {
        UseExtendedRange();
        first = Range();
        {
            const auto wide = ExponentRange::Widest();
            UseExtendedRange();
            inside = Range();
        }
        after = Range();
    }).join();
    const std::pair extended(kExtendedEmin, kExtendedEmax);
    EXPECT_EQ(first, extended);
    EXPECT_EQ(inside, std::pair(mpfr_get_emin_min(), mpfr_get_emax_max()));
    EXPECT_EQ(after, extended);
}

}  // namespace
}  // namespace kvadrat
