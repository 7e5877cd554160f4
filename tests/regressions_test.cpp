// Inputs the fuzz targets (fuzz/) once broke the readers with, kept as plain tests.
#include <gtest/gtest.h>

#include <string>

#include "platform/particles.h"

// The emitter reader took a colour factor of 5.5e53: as a float that is no number at all,
// and the definition it accepted could not even be written out again. Factors outside
// 0..1 are refused now, naming the key; the edges themselves stay colours.
TEST(Regressions, EmitterColourFactorsOutsideZeroToOneAreRefused) {
    struct Case {
        const char* json;
        bool accepted;
    } cases[] = {
        {R"({"startColor": [0.35, 555555555555555555555555555555555555555555555555555555.2, 0.1]})", false},
        {R"({"finishColor": [0, 0, 0, -0.5]})", false},
        {R"({"startColor": [1, 1, 1.0000001]})", false},
        {R"({"startColor": [0, 1, 0], "finishColor": [1, 0, 1, 0]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        eng::EmitterDef d;
        std::string error;
        EXPECT_EQ(eng::parse_emitter_def(c.json, d, error), c.accepted) << error;
        if (!c.accepted) {
            EXPECT_NE(error.find("Color"), std::string::npos) << error;
        }
    }
}
