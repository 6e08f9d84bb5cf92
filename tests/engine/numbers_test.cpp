// The one reading of typed numbers: plain decimal, nothing else.
#include "engine/numbers.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace engine;

TEST(Numbers, PlainDecimalIsTheOnlySpelling) {
    struct Case {
        const char* text;
        bool decimal, int32, float32;
    };
    const Case cases[] = {
        {"12", true, true, true},
        {"-7", true, true, true},
        {"+3", true, true, true},
        {"0.25", true, false, true},
        {".5", true, false, true},
        {"3.", true, false, true},
        {"2147483647", true, true, true},
        {"2147483648", true, false, true},
        {"-2147483648", true, true, true},
        {"-2147483649", true, false, true},
        {"340282346638528859811704183484516925440", true, false, true},  // FLT_MAX
        {"1000000000000000000000000000000000000000", true, false, false},
        {"1e3", false, false, false},
        {"0x10", false, false, false},
        {"inf", false, false, false},
        {"nan", false, false, false},
        {"", false, false, false},
        {"-", false, false, false},
        {".", false, false, false},
        {" 1", false, false, false},
        {"1 ", false, false, false},
        {"1,5", false, false, false},
        {"--1", false, false, false},
    };
    for (const Case& c : cases) {
        double d = -99;
        int i = -99;
        float f = -99;
        EXPECT_EQ(ParseDecimal(c.text, d), c.decimal) << '"' << c.text << '"';
        EXPECT_EQ(ParseInt32(c.text, i), c.int32) << '"' << c.text << '"';
        EXPECT_EQ(ParseFloat32(c.text, f), c.float32) << '"' << c.text << '"';
        if (!c.int32) {
            EXPECT_EQ(i, -99) << "a refused text leaves the value alone";
        }
    }
    double d = 0;
    ASSERT_TRUE(ParseDecimal("-0.125", d));
    EXPECT_EQ(d, -0.125);
    // A 400-digit number is plain decimal but no finite double.
    EXPECT_FALSE(ParseDecimal(std::string(400, '9'), d));
    float f = 0;
    ASSERT_TRUE(ParseFloat32("340282346638528859811704183484516925440", f));
    EXPECT_EQ(f, FLT_MAX);
}
