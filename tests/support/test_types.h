#pragma once
// Classes that only tests use, registered as the program's own are, by the test programs' main
// before any test runs. Test objects are linked whole, so a static list is safe here.

#include "engine/core/registry.h"

#include <vector>

namespace nm::test {

using RegisterFn = void (*)(Registry&);

inline std::vector<RegisterFn>& test_types() {
    static std::vector<RegisterFn> fns;
    return fns;
}

struct TestType {
    explicit TestType(RegisterFn fn) { test_types().push_back(fn); }
};

} // namespace nm::test

// NM_REGISTER for a class of a test file.
#define NM_TEST_TYPE(Type, ...)                                                                    \
    NM_REGISTER(Type, __VA_ARGS__);                                                                \
    const ::nm::test::TestType nm_test_type_##Type {                                               \
        &nm_register_##Type                                                                        \
    }
