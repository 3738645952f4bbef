// The maze builder refuses templates whose copies would never end: a wall or pickup template
// that holds the builder, a parent that lies inside its own template or another's (two
// templates named as each other's parent double with every copy), and a grid or cell beyond
// what a maze may be.

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "tests/engine/core/core_test_support.h"
#include "tests/support/scoped_context.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// One bad builder setup and the error it must cause. The same text serves as the test's name
// suffix and as what a failure prints.
struct Case {
    const char* name;
    const char* builder; // the MazeBuilder's fields after its rows
    // Matched as a plain substring of the error text, so a case may give just the part that
    // matters, as the "Brick" one does.
    const char* mentions;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Case; without it a failure would dump the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// The J delimiter is needed where a field holds a name pattern such as "Coin ({})": its closing
// parenthesis and quote would end a plain raw string early.
const Case kCases[] = {
    {"WallParentIsTheTemplate", R"("wallTemplate": "Wall", "wallParent": "Wall")",
     R"(field "wallParent": the parent "Wall" lies inside its template "Wall")"},
    {"WallParentInsideTheTemplate", R"("wallTemplate": "Wall", "wallParent": "Brick")",
     R"(field "wallParent": the parent "Brick")"},
    {"BuilderIsTheWallTemplate", R"("wallTemplate": "Builder")",
     R"(field "wallTemplate": the template "Builder" holds this MazeBuilder)"},
    {"TemplateHoldsTheBuilder", R"("wallTemplate": "Level")",
     R"(field "wallTemplate": the template "Level" holds this MazeBuilder)"},
    {"PickupParentIsTheTemplate",
     R"J("symbols": "c", "templates": ["Coin"], "names": ["Coin ({})"], "parents": ["Coin"])J",
     R"(field "parents": the parent "Coin" lies inside its template "Coin")"},
    {"BuilderIsAPickupTemplate", R"("symbols": "c", "templates": ["Builder"])",
     R"(field "templates": the template "Builder" holds this MazeBuilder)"},
    {"TemplatesAreEachOthersParents",
     R"J("symbols": "cg", "templates": ["Coin", "Gem"], "parents": ["Gem", "Coin"])J",
     R"(field "parents": the parent "Gem" of the template "Coin" lies inside the template "Gem")"},
    {"PickupParentInsideAnotherTemplate",
     R"J("symbols": "cg", "templates": ["Coin", "Gem"], "parents": ["Facet", "Coins"])J",
     R"(field "parents": the parent "Facet" of the template "Coin" lies inside the template "Gem")"},
    {"WallParentInsideAPickupTemplate",
     R"J("wallTemplate": "Wall", "wallParent": "Coin", "symbols": "c", "templates": ["Coin"])J",
     R"(field "wallParent": the parent "Coin" of the template "Wall" lies inside the template "Coin")"},
    {"CellOfZero", R"("cell": 0)", R"(field "cell": must be more than 0)"},
    {"NegativeCell", R"("cell": -7)", R"(field "cell": must be more than 0)"},
    {"HugeCell", R"("cell": 1e30)", R"(field "cell": must be more than 0 and at most 1000)"},
    {"TooManyRows", "\"rows\": [\"#\", REPEAT_ROWS \"#\"]", // 1 + 511 + 1 rows
     R"(field "rows": 513 rows, more than the 512)"},
    {"TooWideARow", "\"rows\": [\"WIDE_ROW\"]",
     R"(field "rows": a row of 513 cells, more than the 512)"},
};

// Call open() before anything that touches runtime_, which is empty until then.
class MazeBuilderTemplates : public ::testing::TestWithParam<Case> {
protected:
    // Taken by value because the placeholders are replaced in place.
    void open(std::string builder) {
        // Placeholders for grids too large to write out.
        std::string rows;
        // Each row ends in a comma, so the text fits between the case's own first and last rows.
        for (int i = 0; i < 511; ++i) {
            rows += "\"#\",";
        }
        // A case without a placeholder passes through unchanged, and only the first occurrence of
        // each is replaced.
        for (const auto& [slot, text] : {std::pair<std::string, std::string>{"REPEAT_ROWS", rows},
                                         {"WIDE_ROW", std::string(513, '#')}}) {
            if (const auto at = builder.find(slot); at != std::string::npos) {
                builder.replace(at, slot.size(), text);
            }
        }
        // The case's fields follow a default "rows", so the oversize cases repeat that key and
        // count on the later value winning. Builder sits under Level so that a template can hold
        // it either directly or through an ancestor.
        const std::string scene = R"({"name": "Grid", "objects": [
            {"name": "Level", "children": [{"name": "Builder", "components": [{"type": "MazeBuilder",
                "rows": ["##c", "c.#"], )" +
                                  builder + R"(}]}]},
            {"name": "Walls"}, {"name": "Coins"}],
          "templates": [{"name": "Wall", "children": [{"name": "Brick"}]}, {"name": "Coin"},
                        {"name": "Gem", "children": [{"name": "Facet"}]}]})";
        runtime_.emplace(folder_.catalogue({scene}));
        runtime_->load_scene_now(0);
    }
    std::size_t count(const std::string& prefix) {
        std::size_t n = 0;
        for (const auto& o : runtime_->scene().objects()) {
            n += o->name().starts_with(prefix) ? 1 : 0;
        }
        return n;
    }

    // Destroyed in reverse order: the runtime goes first, while the folder and the context still
    // exist.
    nm::test::ScopedContext context_;
    nm::test::ScratchFolder folder_;
    std::optional<nm::Runtime> runtime_;
};

TEST_P(MazeBuilderTemplates, AreADataErrorNamingTheFileAndObject) {
    // Outside the try block: loading the scene must succeed, and the error is expected from the
    // first frame.
    open(GetParam().builder);
    try {
        runtime_->frame(1.0 / 60.0);
        FAIL() << "built without an error";
    } catch (const nm::DataError& e) {
        const std::string message = e.what();
        // The message must say where the fault is as well as what it is.
        EXPECT_NE(message.find("scene0.json: object \"Builder\": component \"MazeBuilder\""),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(GetParam().mentions), std::string::npos) << message;
    }
}

// GoogleTest accepts only letters, digits and underscores in these suffixes, and they must be
// unique, so a new case's name has to follow that.
INSTANTIATE_TEST_SUITE_P(MazeBuilder, MazeBuilderTemplates, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Not parameterised although it shares the fixture, so GetParam() must not be called here.
TEST_F(MazeBuilderTemplates, SoundTemplatesBuildOnce) {
    // Both parents are separate top-level objects outside every template, which is what makes this
    // setup valid.
    open(R"J("wallTemplate": "Wall", "wallParent": "Walls", "symbols": "c",
            "templates": ["Coin"], "names": ["Coin ({})"], "parents": ["Coins"])J");
    runtime_->frame(1.0 / 60.0);
    // Walls are counted by run, not by cell: "##c" has one run of two cells and "c.#" one of a
    // single cell, so three wall cells give two walls. The " (" in the prefix keeps the parent
    // "Walls" out of the count.
    EXPECT_EQ(count("Wall ("), 2u);
    EXPECT_EQ(count("Coin ("), 2u);
}

} // namespace
