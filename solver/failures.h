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

// Every kind below by name, for whatever records a failure without holding it
// (the lab's traces); None for a step that raised nothing.
enum class FailureClass {
    None,
    Exception,
    ConvertError,
    External,
    MathError,
    InvalidOp,
    ZeroDivide,
    Overflow,
    Underflow,
    FOpenError,
    EncodingError,
    InvalidOperation,
    Abort,
};

// The class name as the failure report, the lab and the headless driver name
// it; empty for None. The one place the names are written.
constexpr const char* FailureClassName(FailureClass kind) {
    switch (kind) {
        case FailureClass::None: break;
        case FailureClass::Exception: return "Exception";
        case FailureClass::ConvertError: return "EConvertError";
        case FailureClass::External: return "EExternal";
        case FailureClass::MathError: return "EMathError";
        case FailureClass::InvalidOp: return "EInvalidOp";
        case FailureClass::ZeroDivide: return "EZeroDivide";
        case FailureClass::Overflow: return "EOverflow";
        case FailureClass::Underflow: return "EUnderflow";
        case FailureClass::FOpenError: return "EFOpenError";
        case FailureClass::EncodingError: return "EEncodingError";
        case FailureClass::InvalidOperation: return "EInvalidOperation";
        case FailureClass::Abort: return "EAbort";
    }
    return "";
}

class Exception : public std::exception {
public:
    explicit Exception(std::u16string message);

    const std::u16string& Message() const noexcept { return message_; }
    virtual FailureClass Class() const noexcept { return FailureClass::Exception; }
    const char* ClassName() const noexcept { return FailureClassName(Class()); }
    const char* what() const noexcept override { return utf8_.c_str(); }
    // Code address of whoever made the failure, for the last-resort report.
    const void* Address() const noexcept { return address_; }

private:
    std::u16string message_;
    std::string utf8_;
    const void* address_;
};

// A string literal as a template argument: a kind's fixed message. Not
// explicit, so that a kind is written with the literal itself.
template <class Char, std::size_t N>
struct KindText {
    constexpr KindText(const Char (&text)[N]) { std::copy_n(text, N, value); }
    Char value[N];
};

// A kind under Base that is Kind; it takes its message when raised.
template <class Base, FailureClass Kind>
class FailureKind : public Base {
public:
    using Base::Base;
    FailureClass Class() const noexcept override { return Kind; }
};

// A kind whose message is always Message.
template <class Base, FailureClass Kind, KindText Message>
class FixedFailureKind : public FailureKind<Base, Kind> {
public:
    FixedFailureKind() : FailureKind<Base, Kind>(Message.value) {}
};

// A text is not a number.
class EConvertError : public FailureKind<Exception, FailureClass::ConvertError> {
    using FailureKind::FailureKind;
};

// A failure that stands for a processor fault.
class EExternal : public FailureKind<Exception, FailureClass::External> {
    using FailureKind::FailureKind;
};
class EMathError : public FailureKind<EExternal, FailureClass::MathError> {
    using FailureKind::FailureKind;
};
// Square root of a negative number, 0/0, ∞−∞, 0·∞, ∞/∞.
class EInvalidOp : public FixedFailureKind<EMathError, FailureClass::InvalidOp, u"Invalid floating point operation"> {};
// A finite non-zero number divided by zero.
class EZeroDivide : public FixedFailureKind<EMathError, FailureClass::ZeroDivide, u"Floating point division by zero"> {
};
// A result beyond the extended range, or a store beyond the double range.
class EOverflow : public FixedFailureKind<EMathError, FailureClass::Overflow, u"Floating point overflow"> {};
// Never raised by the arithmetic: underflow gives a subnormal or zero.
class EUnderflow : public FixedFailureKind<EMathError, FailureClass::Underflow, u"Floating point underflow"> {};

// A text file cannot be opened.
class EFOpenError : public FailureKind<Exception, FailureClass::FOpenError> {
    using FailureKind::FailureKind;
};
// A file with a UTF-8 mark whose bytes are not UTF-8.
class EEncodingError : public FailureKind<Exception, FailureClass::EncodingError> {
    using FailureKind::FailureKind;
};

// A panel refuses a text it cannot hold.
class EInvalidOperation : public FailureKind<Exception, FailureClass::InvalidOperation> {
    using FailureKind::FailureKind;
};

// The silent kind: ends a handler and is never reported.
class EAbort : public FailureKind<Exception, FailureClass::Abort> {
    using FailureKind::FailureKind;
};

}  // namespace kvadrat
