# SPDX-License-Identifier: GPL-3.0-or-later
# The same warnings for the product, its tests and its benchmarks, in the
# native build and in the wasm build (web/core).
add_library(kvadrat_warnings INTERFACE)
add_library(kvadrat::warnings ALIAS kvadrat_warnings)
target_compile_options(kvadrat_warnings INTERFACE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
