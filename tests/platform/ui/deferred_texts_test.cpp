#include "platform/ui/deferred_texts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::DeferredTexts;
using Change = std::pair<int, std::string>;

// The controls' changes as made, and how often a flush was asked for.
struct Controls {
    std::vector<Change> made;
    int flushRequests = 0;
    DeferredTexts texts{[this](int control, const std::string& text) { made.emplace_back(control, text); },
                        [this] { ++flushRequests; }};
};

TEST(DeferredTextsTest, OutsideABatchAChangeIsMadeAtOnce)
{
    Controls controls;
    controls.texts.set(1, "now");
    EXPECT_EQ(controls.made, (std::vector<Change>{{1, "now"}}));
    EXPECT_EQ(controls.texts.held(1), nullptr);
    EXPECT_EQ(controls.flushRequests, 0);
}

// Inside a batch the window reads back what it wrote; the controls change only at the flush
// that the outermost batch asks for.
TEST(DeferredTextsTest, ABatchHoldsChangesUntilTheFlushItAsksFor)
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
        EXPECT_EQ(controls.flushRequests, 0);
        ASSERT_NE(controls.texts.held(1), nullptr);
        EXPECT_EQ(*controls.texts.held(1), "second");
        EXPECT_EQ(controls.texts.held(3), nullptr);
    }
    EXPECT_EQ(controls.flushRequests, 1);
    EXPECT_TRUE(controls.made.empty());
    ASSERT_NE(controls.texts.held(1), nullptr);
    EXPECT_EQ(*controls.texts.held(1), "second");

    controls.texts.flush();
    EXPECT_EQ(controls.made, (std::vector<Change>{{2, "other"}, {1, "second"}}));
    EXPECT_EQ(controls.texts.held(1), nullptr);
}

// Many received lines before a frame is due: one flush asked for, one change per control
// with the last line's text. The next batch after the flush asks again.
TEST(DeferredTextsTest, BatchesBeforeTheFlushMakeOneChangePerControl)
{
    Controls controls;
    for (int line = 0; line < 100; ++line) {
        const DeferredTexts::Batch batch(controls.texts);
        controls.texts.set(1, "line " + std::to_string(line));
        if (line % 7 == 0)
            controls.texts.set(2, "time " + std::to_string(line));
    }
    EXPECT_EQ(controls.flushRequests, 1);
    controls.texts.flush();
    EXPECT_EQ(controls.made, (std::vector<Change>{{2, "time 98"}, {1, "line 99"}}));

    {
        const DeferredTexts::Batch batch(controls.texts);
    }
    EXPECT_EQ(controls.flushRequests, 1) << "a batch that changed nothing asks for no flush";
    {
        const DeferredTexts::Batch batch(controls.texts);
        controls.texts.set(2, "next");
    }
    EXPECT_EQ(controls.flushRequests, 2);
}

// A change outside a batch, such as a button's, comes after the changes still held, so a
// held text never overwrites a later one.
TEST(DeferredTextsTest, AChangeOutsideABatchComesAfterTheHeldOnes)
{
    Controls controls;
    {
        const DeferredTexts::Batch batch(controls.texts);
        controls.texts.set(1, "received");
        controls.texts.set(2, "time");
    }
    controls.texts.set(1, "closed");
    EXPECT_EQ(controls.made, (std::vector<Change>{{1, "received"}, {2, "time"}, {1, "closed"}}));
    controls.texts.flush();  // the frame that was asked for finds nothing left
    EXPECT_EQ(controls.made.size(), 3u);
}

// A handler that throws still leaves the boxes showing what it wrote before, and the next
// change is made at once again.
TEST(DeferredTextsTest, AnExceptionEndsTheBatchWithTheChangesHeldForTheFlush)
{
    Controls controls;
    EXPECT_THROW(
        {
            const DeferredTexts::Batch batch(controls.texts);
            controls.texts.set(1, "written");
            throw std::runtime_error("handler failed");
        },
        std::runtime_error);
    EXPECT_EQ(controls.flushRequests, 1);
    controls.texts.set(2, "after");
    EXPECT_EQ(controls.made, (std::vector<Change>{{1, "written"}, {2, "after"}}));
}

}  // namespace
