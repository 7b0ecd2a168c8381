// SPDX-License-Identifier: GPL-3.0-or-later
// The failure report's texts: what a failure is called and says, the title
// both boxes carry and the last-resort report. The report's own text is the
// core's (solver/click_outcome.h), shared with the web page.
#pragma once

#include <QString>
#include <exception>

namespace kvadrat {

// The title of both message boxes, made from the executable's file name:
// the name up to its first full stop, every character after the first in
// lower case ("ROOTS.EXE" gives "Roots", "quad.solver" gives "quad").
QString TitleFromExecutable(const QString& path);

// The last-resort report of a failure that no guard caught.
QString LastResortText(const QString& class_name, const QString& module, const void* address, const QString& message);

// The last-resort report of any failure, for its box and for stderr: what it
// calls itself (a C++ type by its demangled name) and says, and where it was
// made when it is one of the program's kinds.
QString LastResortReport(std::exception_ptr failure);

}  // namespace kvadrat
