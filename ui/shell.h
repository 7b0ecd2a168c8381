// SPDX-License-Identifier: GPL-3.0-or-later
// What the window needs from the application around it.
#pragma once

#include <string_view>

namespace kvadrat {

class Shell {
public:
    virtual ~Shell() = default;
    // Reports the failure in flight; call it only from inside a catch block.
    virtual void HandleException() = 0;
    // Shows the text modally with one OK button and returns once it is closed.
    virtual void ShowPlainMessage(std::u16string_view text) = 0;
};

// Runs one event handler; a failure that escapes it goes to the shell's
// failure report and the handler is simply cut short.
template <class Handler>
void Guarded(Shell& shell, Handler&& handler) {
    try {
        handler();
    } catch (...) {
        shell.HandleException();
    }
}

}  // namespace kvadrat
