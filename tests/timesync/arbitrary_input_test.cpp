// ExtractRmcTime takes whatever bytes arrive on the serial line: cut-off sentences, noise,
// binary packets. None of it may crash it or make it read outside the text (the buffers are
// exact heap copies, so AddressSanitizer sees any overread).

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/timesync/exact_buffer.h"
#include "tests/support/printers.h"
#include "timesync/rmc_time.h"

namespace {

using timesync::GpsTime;
using timesync::RmcVariant;

const GpsTime kUntouched{1, 2, 3, 4, 5, 6};

// Reads the text with both variants and checks what must hold for any input: a failed read
// leaves the record alone, and whatever the English edition accepts the Dutch one accepts
// too, since it asks for less.
void readBoth(std::string_view text)
{
    const timesynctest::ExactBuffer bytes(text);
    GpsTime longRead = kUntouched, shortRead = kUntouched;
    const bool longOk = timesync::ExtractRmcTime(bytes.view(), RmcVariant::Long, longRead);
    const bool shortOk = timesync::ExtractRmcTime(bytes.view(), RmcVariant::Short, shortRead);
    if (!longOk) {
        EXPECT_EQ(longRead, kUntouched) << "long";
    }
    if (!shortOk) {
        EXPECT_EQ(shortRead, kUntouched) << "short";
    }
    if (longOk) {
        EXPECT_TRUE(shortOk);
    }
}

const char* const kSentences[] = {
    "$GPRMC,193221.00,A,2037.7279,N,08704.0848,W,00.1,201.8,231207,01,W,A*2D",
    "$GPRMC,094816,A,5250.9713,N,00518.7344,E,5.5,237.9,200818,1.,E*6F",
    "$GPRMC,000039.00,V,,,,,,,010108,,,N*7F",
    "$GPRMC,,V,,,,,,,,,,N*53",
    "$GPRMC,012519.563,V,4131.7353,N,09336.8150,W,0.00,,050405,,*1D",
    "$GPRMC,235959.00,A,4807.038,N,01131.000,E,022.4,084.4,311216,003.1,W*6A\r\n$GPGGA,000000",
};

TEST(ArbitraryInput, EveryPrefixOfRealSentences)
{
    for (const std::string sentence : kSentences)
        for (std::size_t length = 0; length <= sentence.size(); ++length)
            readBoth(std::string_view(sentence).substr(0, length));
}

TEST(ArbitraryInput, RandomBytesAndDamagedSentences)
{
    std::mt19937 random(20240101);
    // Mostly the bytes a sentence is made of, so that reads get deep; any byte now and then.
    const std::string likely = "$GPRMC,0123456789.+-x ";
    auto byte = [&]() -> char {
        if (random() % 4 == 0)
            return static_cast<char>(random() % 256);
        return likely[random() % likely.size()];
    };

    for (int i = 0; i < 3000; ++i) {
        std::string text(random() % 90, '\0');
        for (auto& c : text)
            c = byte();
        if (i % 2 == 0)
            text.insert(0, "$GPRMC,");
        readBoth(text);
    }

    for (int i = 0; i < 3000; ++i) {
        std::string text = kSentences[random() % std::size(kSentences)];
        for (int damage = 1 + random() % 4; damage > 0; --damage) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text[at] = byte(); break;
            case 1: text.erase(at, 1 + random() % 5); break;
            default: text.insert(at, 1, byte()); break;
            }
            if (text.empty())
                text = ",";
        }
        readBoth(text);
    }
}

}  // namespace
