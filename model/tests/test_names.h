#pragma once
// Readable names of parameterised cases: a description such as "a load at
// the cut" becomes "ALoadAtTheCut"; anything but letters and digits goes.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

namespace testnames {

inline std::string CamelCase(const std::string& text)
{
    std::string name;
    bool upper = true;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            name += static_cast<char>(upper ? std::toupper(c) : c);
            upper = false;
        } else {
            upper = true;
        }
    }
    return name.empty() ? std::string("Unnamed") : name;
}

// A number as a name part: -0.25 becomes "Minus0p25".
inline std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    std::string name;
    for (const char* c = text; *c; ++c)
        name += *c == '-' ? std::string("Minus") : *c == '.' ? std::string("p") : std::string(1, *c);
    return name;
}

// An angle in radians as whole degrees.
inline std::string Degrees(double radians) { return Number(std::round(radians * 180.0 / 3.141592653589793)); }

// For INSTANTIATE_TEST_SUITE_P: the case's own description, member field.
template <auto Field>
struct ByField {
    template <class Info>
    std::string operator()(const Info& info) const
    {
        return CamelCase(info.param.*Field);
    }
};

} // namespace testnames
