// SPDX-License-Identifier: GPL-3.0-or-later
// The floating-point number conversions, bit casts and relaxed atomic accesses the engine and core
// use, on every standard library they are built with: the standard's own where the library has
// them, else forms of the same output built on the C library (libc++ 14, the WebAssembly build's,
// has no floating-point to_chars/from_chars, bit_cast or atomic_ref).
#pragma once

#include <charconv>
#include <cstring>
#include <system_error>
#include <type_traits>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif
#if defined(__cpp_lib_atomic_ref)
#include <atomic>
#endif

namespace ombrelo {

// The same results as std::to_chars and std::from_chars for double (shortest round trip, a given
// format, a given precision; no hexadecimal form), through snprintf and strtod in the "C" numeric
// locale. Built everywhere, so that the tests can hold them to the standard library's output.
namespace clib {
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision);
std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                 std::chars_format format = std::chars_format::general);
}  // namespace clib

#if defined(__cpp_lib_to_chars)
inline std::to_chars_result ToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format) {
    return std::to_chars(first, last, value, format);
}
inline std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
    return std::to_chars(first, last, value, format, precision);
}
inline std::from_chars_result FromChars(const char* first, const char* last, double& value,
                                        std::chars_format format = std::chars_format::general) {
    return std::from_chars(first, last, value, format);
}
#else
using clib::FromChars;
using clib::ToChars;
#endif

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
inline To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

// A relaxed atomic load and store of a plain double that several threads may touch at once.
inline double RelaxedLoad(const double& entry) noexcept {
#if defined(__cpp_lib_atomic_ref)
    return std::atomic_ref<double>(const_cast<double&>(entry)).load(std::memory_order_relaxed);
#else
    double value;
    __atomic_load(&entry, &value, __ATOMIC_RELAXED);
    return value;
#endif
}
inline void RelaxedStore(double& entry, double value) noexcept {
#if defined(__cpp_lib_atomic_ref)
    std::atomic_ref<double>(entry).store(value, std::memory_order_relaxed);
#else
    __atomic_store(&entry, &value, __ATOMIC_RELAXED);
#endif
}

}  // namespace ombrelo
