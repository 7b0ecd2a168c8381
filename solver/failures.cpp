// SPDX-License-Identifier: GPL-3.0-or-later
#include "failures.h"

#include <utility>

#include "utf.h"

namespace kvadrat {

Exception::Exception(std::u16string message)
    : message_(std::move(message)),
      utf8_(Utf16ToUtf8(message_)),
#ifdef __EMSCRIPTEN__
      // WebAssembly has no code addresses to show.
      address_(nullptr) {
}
#else
      address_(__builtin_extract_return_addr(__builtin_return_address(0))) {
}
#endif

}  // namespace kvadrat
