/*
 * Checks how a number set as a double comes back through a TokenVar. The caller puts the token's
 * number into the record, and fill() then supplies the type, the value and the previous value.
 * Each test makes its own store, so no value carries over between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/token_store.h"

namespace {

TEST(TokenStore, IntegerTokensTruncateTowardZeroAndSaturate) {
    host::TokenStore store;
    TokenVar v{};
    v.token = 320;  // an integer token
    // The smallest value is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit
    // int, and the minus sign is applied only after the literal is read.
    struct Case {
        double set;
        std::int32_t read;
    } cases[] = {{8192.9, 8192}, {-3.7, -3}, {1e12, 2147483647}, {-1e12, -2147483647 - 1},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (auto c : cases) {
        ASSERT_TRUE(store.set(320, c.set));
        ASSERT_TRUE(store.fill(v));
        EXPECT_EQ(v.type, TokenTypeInteger);
        std::int32_t read = v.value.n;  // by value: the record is packed
        EXPECT_EQ(read, c.read) << c.set;
    }
}

TEST(TokenStore, FloatTokensKeepTheirValueAndThePreviousOne) {
    host::TokenStore store;
    TokenVar v{};
    v.token = 124;
    store.set(124, 1.5);
    store.fill(v);
    store.set(124, -0.0);
    store.fill(v);
    EXPECT_EQ(v.type, TokenTypeFloat);
    // -0.0 compares equal to 0.0, so only the sign bit shows that the value came back unchanged.
    EXPECT_TRUE(std::signbit(v.value.d));
    double previous = v.previous.d;
    EXPECT_EQ(previous, 1.5);
}

TEST(TokenStore, UnknownTokensAreRefused) {
    host::TokenStore store;
    TokenVar v{};
    v.token = 99999;
    EXPECT_FALSE(store.set(99999, 1));
    EXPECT_FALSE(store.fill(v));
    EXPECT_FALSE(store.get(99999).has_value());
}

}  // namespace
