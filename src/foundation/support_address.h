#pragma once
// The address users report internal errors to: the project's own support
// address, set in one place when the program is built (the CMake cache
// variable QUILLORY_SUPPORT_ADDRESS); empty when the build names none.

#include <QString>

QString SupportAddress();

// The sentence that ends an internal-error message and asks the user to
// report the conditions of the error: to the support address, or, when the
// build names none, to the program's support. Ends with a carriage return.
QString ErrorReportRequest();
