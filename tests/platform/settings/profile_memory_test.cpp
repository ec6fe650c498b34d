// What a lookup and an edit of a large profile document cost in memory. The program counts
// what operator new hands out (its own operator new, so it runs apart from the other tests):
// a lookup must take no memory that grows with the file, an edit no more than the text's own
// growth.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "platform/settings/profile_document.h"

namespace {

std::atomic<std::size_t> allocatedBytes{0};

}  // namespace

void* operator new(std::size_t size)
{
    allocatedBytes += size;
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

using platform::ProfileDocument;

// Bytes that operator new handed out while `step` ran.
template <class Step>
std::size_t allocatedBy(Step step)
{
    const std::size_t before = allocatedBytes;
    step();
    return allocatedBytes - before;
}

// A megabyte of lines before the keys looked up, in the shapes that make the most lines: empty
// lines, and key lines of the section looked up.
TEST(ProfileDocumentMemory, LookupsTakeNoMemoryThatGrowsWithTheFile)
{
    constexpr std::size_t kPadding = std::size_t(1) << 20;
    std::string keyLines;
    while (keyLines.size() < kPadding)
        keyLines += "k=v\n";
    const struct {
        const char* legend;
        std::string file;
    } rows[] = {
        {"empty lines before the section", std::string(kPadding, '\n') + "[Port]\r\nPort=COM3\r\n"},
        {"key lines inside the section", "[Port]\r\n" + keyLines + "Port=COM3\r\n"},
    };
    for (const auto& row : rows) {
        ProfileDocument document(row.file);
        std::optional<std::string> value;
        EXPECT_LT(allocatedBy([&] { value = document.find("Port", "Port"); }), 4096u) << row.legend;
        EXPECT_EQ(value, "COM3") << row.legend;
        EXPECT_LT(allocatedBy([&] { value = document.find("Port", "Missing"); }), 4096u) << row.legend;
        EXPECT_EQ(value, std::nullopt) << row.legend;

        // An edit makes room for the longer text once: the text is two bytes a character, and
        // a string that grows may take up to twice the room it needs.
        const std::size_t textBytes = 2 * row.file.size();
        bool edited = false;
        EXPECT_LT(allocatedBy([&] { edited = document.setString("Port", "Port", "COM10"); }), 2 * textBytes + 4096)
            << row.legend;
        EXPECT_TRUE(edited);
        EXPECT_LT(allocatedBy([&] { edited = document.setString("Port", "Baud", "4800"); }), 2 * textBytes + 4096)
            << row.legend;
        EXPECT_TRUE(edited);
        EXPECT_EQ(document.find("Port", "Port"), "COM10") << row.legend;
        EXPECT_EQ(document.find("Port", "Baud"), "4800") << row.legend;
    }
}

}  // namespace
