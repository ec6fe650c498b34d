#pragma once

// Writes small compiled help files (.chm) from scratch, for tests that need one damaged in one
// particular way: the header, a directory of blocks, and a data section whose objects are
// stored uncompressed (section 0) unless an entry names the compressed section.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace chm_test {

inline void appendLittleEndian(std::string& out, std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A number in the directory's variable-length form.
inline std::string number(std::uint64_t value)
{
    std::string bytes(1, static_cast<char>(value & 0x7f));
    while (value >>= 7)
        bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7f)));
    return bytes;
}

struct Entry {
    std::string path;
    std::uint64_t space = 0;
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

inline constexpr std::uint32_t kBlockLength = 4096;

// A leaf block (PMGL) listing `entries`, linked to block `next` (-1: none).
inline std::string leaf(const std::vector<Entry>& entries, std::int32_t next = -1)
{
    std::string body;
    for (const Entry& e : entries)
        body += number(e.path.size()) + e.path + number(e.space) + number(e.start) + number(e.length);
    std::string block = "PMGL";
    appendLittleEndian(block, kBlockLength - 0x14 - body.size(), 4);
    appendLittleEndian(block, 0, 4);
    appendLittleEndian(block, 0xffffffff, 4);
    appendLittleEndian(block, static_cast<std::uint32_t>(next), 4);
    block += body;
    block.resize(kBlockLength, '\0');
    return block;
}

// An index block (PMGI): each entry names the first object of a block below.
inline std::string indexBlock(const std::vector<std::pair<std::string, std::uint64_t>>& entries)
{
    std::string body;
    for (const auto& [path, page] : entries)
        body += number(path.size()) + path + number(page);
    std::string block = "PMGI";
    appendLittleEndian(block, kBlockLength - 0x08 - body.size(), 4);
    block += body;
    block.resize(kBlockLength, '\0');
    return block;
}

// The whole file: `blocks` as the directory, `data` as section 0. The directory header names
// the `root` of the index (-1: the `head` leaf is the root), the first leaf `head`, and states
// the block size `blockLength`.
inline std::string file(const std::vector<std::string>& blocks, const std::string& data = {}, std::int32_t root = -1,
                        std::int32_t head = 0, std::uint32_t blockLength = kBlockLength)
{
    const std::uint64_t directoryOffset = 0x60;
    const std::uint64_t directoryLength = 0x54 + blocks.size() * kBlockLength;
    std::string out = "ITSF";
    appendLittleEndian(out, 3, 4);
    appendLittleEndian(out, 0x60, 4);
    appendLittleEndian(out, 1, 4);
    out.resize(0x48, '\0');
    appendLittleEndian(out, directoryOffset, 8);
    appendLittleEndian(out, directoryLength, 8);
    appendLittleEndian(out, directoryOffset + directoryLength, 8);

    out += "ITSP";
    appendLittleEndian(out, 1, 4);
    appendLittleEndian(out, 0x54, 4);
    appendLittleEndian(out, 10, 4);
    appendLittleEndian(out, blockLength, 4);
    appendLittleEndian(out, 2, 4);
    appendLittleEndian(out, root == -1 ? 1 : 2, 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(root), 4);
    appendLittleEndian(out, static_cast<std::uint32_t>(head), 4);
    appendLittleEndian(out, 0xffffffff, 4);
    appendLittleEndian(out, blocks.size(), 4);
    appendLittleEndian(out, 0xffffffff, 4);
    out.resize(directoryOffset + 0x54, '\0');
    for (const std::string& block : blocks)
        out += block;
    return out + data;
}

// Objects stored in section 0, in order, and their directory entries.
struct Objects {
    std::vector<Entry> entries;
    std::string data;

    Objects& add(const std::string& path, const std::string& bytes)
    {
        entries.push_back({path, 0, data.size(), bytes.size()});
        data += bytes;
        return *this;
    }
};

// The parameters of the compressed section: `window` and `resetInterval` in units of 32 KiB.
inline std::string controlData(std::uint32_t window, std::uint32_t resetInterval = 2, std::uint32_t windowsPerReset = 1)
{
    std::string bytes;
    appendLittleEndian(bytes, 6, 4);
    bytes += "LZXC";
    appendLittleEndian(bytes, 2, 4);
    appendLittleEndian(bytes, resetInterval, 4);
    appendLittleEndian(bytes, window, 4);
    appendLittleEndian(bytes, windowsPerReset, 4);
    appendLittleEndian(bytes, 0, 4);
    return bytes;
}

// A reset table of one compressed block.
inline std::string resetTable(std::uint64_t blockLength, std::uint64_t compressedLength)
{
    std::string bytes;
    appendLittleEndian(bytes, 2, 4);
    appendLittleEndian(bytes, 1, 4);
    appendLittleEndian(bytes, 8, 4);
    appendLittleEndian(bytes, 0x28, 4);
    appendLittleEndian(bytes, blockLength, 8);
    appendLittleEndian(bytes, compressedLength, 8);
    appendLittleEndian(bytes, blockLength, 8);
    appendLittleEndian(bytes, 0, 8);  // the one block starts at 0
    return bytes;
}

inline constexpr char kResetTablePath[] =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
inline constexpr char kContentPath[] = "::DataSpace/Storage/MSCompressed/Content";
inline constexpr char kControlDataPath[] = "::DataSpace/Storage/MSCompressed/ControlData";

// A help file with a compressed section described by `control` and `table`, whose page
// /index.html lies in it.
inline std::string withCompressedSection(const std::string& control, const std::string& table)
{
    Objects objects;
    objects.add(kControlDataPath, control).add(kResetTablePath, table).add(kContentPath, std::string(64, '\0'));
    objects.entries.push_back({"/index.html", 1, 0, 10});
    return file({leaf(objects.entries)}, objects.data);
}

}  // namespace chm_test
