#pragma once
// Readable names of parameterised cases: a description such as "a load at
// the cut" becomes "ALoadAtTheCut"; anything but letters and digits goes.
#include <cctype>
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
