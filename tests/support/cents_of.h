#pragma once
// Figures to the cent written as numbers in a test's cases: 14.18 stands for
// 14,18 (the nearest cent, half to even).
#include <initializer_list>
#include <vector>

#include "platform/runtime/cents.h"

namespace qd::test {

inline rt::Cents cents(double v) { return *rt::nearest_cents(v); }
inline std::vector<rt::Cents> cents(std::initializer_list<double> vs) {
    std::vector<rt::Cents> out;
    out.reserve(vs.size());
    for (const double v : vs) out.push_back(cents(v));
    return out;
}

}  // namespace qd::test
