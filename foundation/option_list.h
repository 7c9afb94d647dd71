// Option lists: (code, value) pairs in which the value is the one member of a union that the
// code calls for. optionWith builds such a pair; each module names its builders after the
// options, so a value of the wrong type does not compile.
#pragma once
#include <type_traits>

template <typename Option, typename Code, typename Value>
constexpr Option optionWith(Code code, Value Option::*field, std::type_identity_t<Value> value) {
    Option option{code, {}};
    option.*field = value;
    return option;
}
