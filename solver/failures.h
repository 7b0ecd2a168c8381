// SPDX-License-Identifier: GPL-3.0-or-later
// Failure kinds. Every failure carries its message as UTF-16 text; the one
// failure report of the program shows it. Nothing in the solver catches them.
#pragma once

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

// A text is not a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EConvertError"; }
};

// A failure that stands for a processor fault.
class EExternal : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EExternal"; }
};

class EMathError : public EExternal {
public:
    using EExternal::EExternal;
    const char* ClassName() const noexcept override { return "EMathError"; }
};

// Square root of a negative number, 0/0, ∞−∞, 0·∞, ∞/∞.
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError(u"Invalid floating point operation") {}
    const char* ClassName() const noexcept override { return "EInvalidOp"; }
};

// A finite non-zero number divided by zero.
class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError(u"Floating point division by zero") {}
    const char* ClassName() const noexcept override { return "EZeroDivide"; }
};

// A result beyond the extended range, or a store beyond the double range.
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError(u"Floating point overflow") {}
    const char* ClassName() const noexcept override { return "EOverflow"; }
};

// Never raised by the arithmetic: underflow gives a subnormal or zero.
class EUnderflow : public EMathError {
public:
    EUnderflow() : EMathError(u"Floating point underflow") {}
    const char* ClassName() const noexcept override { return "EUnderflow"; }
};

// A text file cannot be opened.
class EFOpenError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EFOpenError"; }
};

// A panel refuses a text it cannot hold.
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EInvalidOperation"; }
};

// The silent kind: ends a handler and is never reported.
class EAbort : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EAbort"; }
};

}  // namespace kvadrat
