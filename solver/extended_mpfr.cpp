// SPDX-License-Identifier: GPL-3.0-or-later
#include "extended_mpfr.h"

namespace kvadrat {

void SetExtended(mpfr_ptr x, Extended value) {
    ExtendedNumber number(value);
    mpfr_set(x, number.get(), MPFR_RNDN);
}

Extended ToExtended(mpfr_srcptr x) {
    ExtendedNumber rounded;
    // Rounds to 64 bits without subnormalizing, so below the normal range the shift in ToExtended
    // could cut off set bits.
    mpfr_set(rounded.get(), x, MPFR_RNDN);
    return rounded.ToExtended();
}

ExponentRange::ExponentRange(mpfr_exp_t emin, mpfr_exp_t emax) : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
}

// The braces build the caller's object in place, as copying is deleted, so the old range returns
// when that object dies.
ExponentRange ExponentRange::Widest() { return {mpfr_get_emin_min(), mpfr_get_emax_max()}; }

ExponentRange::~ExponentRange() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
}

}  // namespace kvadrat
