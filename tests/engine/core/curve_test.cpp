// Curves as scene files write them: straight between keys, held beyond the ends, and a clear
// error for a key that is malformed or out of order.

#include "engine/core/curve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace nm {
namespace {

// Reads curves from JSON text through FieldReader and checks the values and errors that come out.
// This context stands in for a scene: it throws on object lookups and puts "SunCurve: " before
// messages, which lets the error test see that a failure passed through locate().
class NoObjects : public FieldContext {
public:
    Object& object_named(std::string_view /*name*/) override { throw DataError("no objects"); }
    const nlohmann::json& environment() const override { return environment_; }
    bool has_scene(int /*index*/) const override { return true; }

protected:
    std::string locate(const std::string& message) const override { return "SunCurve: " + message; }

private:
    nlohmann::json environment_ = nlohmann::json::object();
};

Curve read(const nlohmann::json& j) {
    NoObjects ctx;
    return FieldReader<Curve>::read(j, ctx);
}

TEST(CurveTest, RunsStraightBetweenKeysAndHoldsBeyondThem) {
    const Curve c = read(nlohmann::json::parse("[[0.2, 1], [0.5, 4], [1, 0]]"));
    // Times halfway between keys show the straight line: 0.35 is midway from 0.2 to 0.5, so the
    // value is midway from 1 to 4, which is 2.5. Times -1 and 2 take the first and last key's
    // value.
    const std::pair<float, float> cases[] = {{-1.0f, 1.0f}, {0.2f, 1.0f},  {0.35f, 2.5f},
                                             {0.5f, 4.0f},  {0.75f, 2.0f}, {2.0f, 0.0f}};
    for (const auto& [time, value] : cases) {
        EXPECT_FLOAT_EQ(c.evaluate(time), value) << "at " << time;
    }
    EXPECT_FLOAT_EQ(Curve{}.evaluate(0.5f), 0.0f) << "an empty curve";
    EXPECT_FLOAT_EQ(read(nlohmann::json::parse("[[0.5, 3]]")).evaluate(0.0f), 3.0f);
}

TEST(CurveTest, MalformedOrUnorderedKeysAreDataErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"a\": 1}", "expected a curve"},
        {"[[0, 1], [0.5]]", "expected a curve key [time, value], got [0.5]"},
        {"[[0, 1], [\"x\", 2]]", "expected a curve key"},
        {"[[0.5, 1], [0.5, 2]]", "rising time"},
        {"[[0.5, 1], [0.2, 2]]", "rising time"},
    };
    for (const auto& [text, message] : cases) {
        try {
            read(nlohmann::json::parse(text));
            // Reached when read() did not throw. The failure is recorded without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << text << " was accepted";
        } catch (const DataError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(message)) << text;
            EXPECT_THAT(e.what(), ::testing::StartsWith("SunCurve: "));
        }
    }
}

} // namespace
} // namespace nm
