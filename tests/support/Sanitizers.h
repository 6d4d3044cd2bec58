// Whether the tests are built with the address sanitizer, as both compilers
// tell it: RVL_TEST_WITH_ASAN is defined then.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RVL_TEST_WITH_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(RVL_TEST_WITH_ASAN)
#define RVL_TEST_WITH_ASAN 1
#endif
