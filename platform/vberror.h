// SPDX-License-Identifier: MIT
// A run-time error as the program reports it: a number, a description and the source that
// raised it. Procedures that guard a stage catch it (and any other exception) and show it.
#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

namespace vx {

class VbError : public std::runtime_error {
public:
    // An empty source stands for the program itself.
    VbError(int number, const QString& description, const QString& source = QString());

    int Number() const { return number_; }
    QString Description() const { return description_; }
    QString Source() const { return source_; }

private:
    int number_;
    QString description_;
    QString source_;
};

// Number, description and source of any exception: a VbError's own; for the others what()
// as the description, the number of the run-time error of that text where the program knows
// one ("Overflow" 6, "Out of memory" 7, "Subscript out of range" 9, "Type mismatch" 13),
// otherwise 0; the source is the program's title.
struct ErrInfo {
    int Number = 0;
    QString Description;
    QString Source;
};
ErrInfo ErrInfoOf(const std::exception_ptr& e);

} // namespace vx
