// SPDX-License-Identifier: GPL-3.0-or-later
// Failure kinds. Every failure carries its message as UTF-16 text; the one
// failure report of the program shows it. Nothing in the solver catches them.
// Every kind the program raises is declared here, one line each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <string>

namespace kvadrat {

class Exception : public std::exception {
public:
    explicit Exception(std::u16string message);

    const std::u16string& Message() const noexcept { return message_; }
    // The class name as the failure report and the headless driver name it.
    virtual const char* ClassName() const noexcept { return "Exception"; }
    const char* what() const noexcept override { return utf8_.c_str(); }
    // Code address of whoever made the failure, for the last-resort report.
    const void* Address() const noexcept { return address_; }

private:
    std::u16string message_;
    std::string utf8_;
    const void* address_;
};

// A string literal as a template argument: a kind's name or fixed message.
// Not explicit, so that a kind is written with the literal itself.
template <class Char, std::size_t N>
struct KindText {
    constexpr KindText(const Char (&text)[N]) { std::copy_n(text, N, value); }
    Char value[N];
};

// A kind under Base that names itself Name; it takes its message when raised.
template <class Base, KindText Name>
class FailureKind : public Base {
public:
    using Base::Base;
    const char* ClassName() const noexcept override { return Name.value; }
};

// A kind whose message is always Message.
template <class Base, KindText Name, KindText Message>
class FixedFailureKind : public FailureKind<Base, Name> {
public:
    FixedFailureKind() : FailureKind<Base, Name>(Message.value) {}
};

// A text is not a number.
class EConvertError : public FailureKind<Exception, "EConvertError"> {
    using FailureKind::FailureKind;
};

// A failure that stands for a processor fault.
class EExternal : public FailureKind<Exception, "EExternal"> {
    using FailureKind::FailureKind;
};
class EMathError : public FailureKind<EExternal, "EMathError"> {
    using FailureKind::FailureKind;
};
// Square root of a negative number, 0/0, ∞−∞, 0·∞, ∞/∞.
class EInvalidOp : public FixedFailureKind<EMathError, "EInvalidOp", u"Invalid floating point operation"> {};
// A finite non-zero number divided by zero.
class EZeroDivide : public FixedFailureKind<EMathError, "EZeroDivide", u"Floating point division by zero"> {};
// A result beyond the extended range, or a store beyond the double range.
class EOverflow : public FixedFailureKind<EMathError, "EOverflow", u"Floating point overflow"> {};
// Never raised by the arithmetic: underflow gives a subnormal or zero.
class EUnderflow : public FixedFailureKind<EMathError, "EUnderflow", u"Floating point underflow"> {};

// A text file cannot be opened.
class EFOpenError : public FailureKind<Exception, "EFOpenError"> {
    using FailureKind::FailureKind;
};
// A file with a UTF-8 mark whose bytes are not UTF-8.
class EEncodingError : public FailureKind<Exception, "EEncodingError"> {
    using FailureKind::FailureKind;
};

// A panel refuses a text it cannot hold.
class EInvalidOperation : public FailureKind<Exception, "EInvalidOperation"> {
    using FailureKind::FailureKind;
};

// The silent kind: ends a handler and is never reported.
class EAbort : public FailureKind<Exception, "EAbort"> {
    using FailureKind::FailureKind;
};

}  // namespace kvadrat
