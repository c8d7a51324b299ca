// SPDX-License-Identifier: MIT
#include "vberror.h"

#include "msgbox.h"

#include <new>

namespace vx {

// Carries run-time errors as exceptions and flattens a caught exception into number, description
// and source. ErrInfoOf rethrows the pointer it gets and lets the handlers sort it by type, the
// specific ones standing before std::exception, from which they derive.
VbError::VbError(int number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString()), number_(number), description_(description),
      source_(source.isEmpty() ? AppTitle() : source) {}

ErrInfo ErrInfoOf(const std::exception_ptr& e) {
    ErrInfo info;
    info.Source = AppTitle();
    // Rethrowing a null pointer is undefined, so it yields number 0 and an empty description.
    if (!e) return info;
    try {
        std::rethrow_exception(e);
    } catch (const VbError& v) {
        info = {v.Number(), v.Description(), v.Source()};
    } catch (const std::bad_alloc&) {
        info.Number = 7;
        info.Description = QStringLiteral("Out of memory");
    } catch (const std::exception& x) {
        info.Description = QString::fromLocal8Bit(x.what());
        static const struct {
            const char* text;
            int number;
        } known[] = {
            {"Overflow", 6}, {"Out of memory", 7}, {"Subscript out of range", 9}, {"Type mismatch", 13}};
        // The whole text must match, case included; otherwise the number stays 0.
        for (const auto& k : known)
            if (info.Description == QLatin1String(k.text)) info.Number = k.number;
    } catch (...) {
        info.Description = QStringLiteral("Unknown error");
    }
    return info;
}

} // namespace vx
