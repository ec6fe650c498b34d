#include "platform/ui/deferred_texts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::DeferredTexts;
using Change = std::pair<int, std::string>;

struct Controls {
    std::vector<Change> made;
    DeferredTexts texts{[this](int control, const std::string& text) { made.emplace_back(control, text); }};
};

TEST(DeferredTextsTest, OutsideABatchAChangeIsMadeAtOnce)
{
    Controls controls;
    controls.texts.set(1, "now");
    EXPECT_EQ(controls.made, (std::vector<Change>{{1, "now"}}));
    EXPECT_EQ(controls.texts.held(1), nullptr);
}

// Inside a batch the window reads back what it wrote; the controls change, in order, only when
// the outermost batch ends.
TEST(DeferredTextsTest, ABatchHoldsChangesUntilTheOutermostOneEnds)
{
    Controls controls;
    {
        const DeferredTexts::Batch outer(controls.texts);
        controls.texts.set(1, "first");
        {
            const DeferredTexts::Batch inner(controls.texts);
            controls.texts.set(2, "other");
            controls.texts.set(1, "second");
        }
        EXPECT_TRUE(controls.made.empty());
        ASSERT_NE(controls.texts.held(1), nullptr);
        EXPECT_EQ(*controls.texts.held(1), "second");
        EXPECT_EQ(controls.texts.held(3), nullptr);
    }
    EXPECT_EQ(controls.made, (std::vector<Change>{{1, "first"}, {2, "other"}, {1, "second"}}));
    EXPECT_EQ(controls.texts.held(1), nullptr);
}

// A handler that throws still leaves the boxes showing what it wrote before, and the next
// change is made at once again.
TEST(DeferredTextsTest, AnExceptionEndsTheBatchWithTheChangesMade)
{
    Controls controls;
    EXPECT_THROW(
        {
            const DeferredTexts::Batch batch(controls.texts);
            controls.texts.set(1, "written");
            throw std::runtime_error("handler failed");
        },
        std::runtime_error);
    controls.texts.set(2, "after");
    EXPECT_EQ(controls.made, (std::vector<Change>{{1, "written"}, {2, "after"}}));
}

}  // namespace
