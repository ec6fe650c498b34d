#include "platform/help/chm_structure.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// Sizes of the structures as the library reads them.
constexpr std::uint64_t kHeaderLength = 0x60;  // the library always reads this much
constexpr std::uint64_t kDirectoryHeaderLength = 0x54;
constexpr std::uint64_t kLeafHeader = 0x14;
constexpr std::uint64_t kIndexHeader = 0x08;
constexpr std::uint64_t kResetTableLength = 0x28;
constexpr std::uint64_t kControlDataMin = 0x18;
constexpr std::uint64_t kControlDataMax = 256;  // the library refuses a longer one
constexpr std::uint64_t kMaxPathLength = 512;
// Directory blocks are 4 or 8 KiB in practice; the library allocates one per look-up.
constexpr std::uint32_t kMaxDirectoryBlock = 1u << 20;
// The LZX windows the decompressor supports.
constexpr std::uint32_t kMinWindow = 1u << 15;
constexpr std::uint32_t kMaxWindow = 1u << 21;
// The library's room for a compressed block beyond the block's uncompressed length.
constexpr std::uint64_t kCompressedSlack = 6144;

constexpr char kResetTableObject[] =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
constexpr char kContentObject[] = "::DataSpace/Storage/MSCompressed/Content";
constexpr char kControlDataObject[] = "::DataSpace/Storage/MSCompressed/ControlData";

struct Fault {
    std::string what;
};

[[noreturn]] void fault(std::string what)
{
    throw Fault{std::move(what)};
}

std::uint64_t littleEndian(std::string_view bytes, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= std::uint64_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// The open file, read with pread: exactly the bytes asked for, or nothing.
class File {
public:
    explicit File(int descriptor) : descriptor_(descriptor)
    {
        struct stat info {};
        if (::fstat(descriptor, &info) != 0)
            fault("cannot be examined");
        size_ = static_cast<std::uint64_t>(info.st_size);
    }

    // `at` as the library computes it, with its 64-bit wrap-around: an offset past the end
    // (or one that is negative as a file offset) reads nothing, for the library too.
    std::optional<std::string> read(std::uint64_t at, std::uint64_t length) const
    {
        if (at > size_ || length > size_ - at)
            return std::nullopt;
        std::string bytes(static_cast<std::size_t>(length), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::pread(descriptor_, bytes.data() + done, bytes.size() - done,
                                        static_cast<off_t>(at + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return std::nullopt;
            done += static_cast<std::size_t>(got);
        }
        return bytes;
    }

    std::uint64_t size() const { return size_; }

private:
    int descriptor_;
    std::uint64_t size_ = 0;
};

struct Entry {
    std::string path;
    std::uint64_t space = 0;
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

struct IndexEntry {
    std::string path;
    std::uint64_t page = 0;
};

// One directory block: a leaf (PMGL) lists objects and links to the next leaf; an index
// block (PMGI) names the first object of each block below it.
struct Block {
    bool leaf = false;
    std::vector<Entry> entries;
    std::vector<IndexEntry> index;
    std::int32_t next = -1;
};

// A number in the directory's variable-length form: 7 bits a byte, the high bit set on every
// byte but the last. False when it runs past `end`.
bool readNumber(std::string_view block, std::size_t& at, std::size_t end, std::uint64_t& value)
{
    value = 0;
    while (at < end) {
        const unsigned char byte = static_cast<unsigned char>(block[at++]);
        value = (value << 7) + (byte & 0x7f);
        if (byte < 0x80)
            return true;
    }
    return false;
}

bool readName(std::string_view block, std::size_t& at, std::size_t end, std::string& name)
{
    std::uint64_t length = 0;
    if (!readNumber(block, at, end, length) || length > kMaxPathLength || length > end - at)
        return false;
    name.assign(block.substr(at, static_cast<std::size_t>(length)));
    at += static_cast<std::size_t>(length);
    return true;
}

// The library compares names as C strings (a NUL in a name ends it), without regard to case.
int compareNames(const std::string& a, const std::string& b)
{
    return ::strcasecmp(a.c_str(), b.c_str());
}

// A page number of an index entry as the library takes it: the low 32 bits, signed.
std::int32_t pageOf(std::uint64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xffffffffu));
}

class Directory {
public:
    Directory(const File& file, std::uint64_t firstBlock, std::uint32_t blockLength)
        : file_(file), firstBlock_(firstBlock), blockLength_(blockLength)
    {
        const std::uint64_t room = file.size() > firstBlock ? file.size() - firstBlock : 0;
        blockCount_ = room / blockLength;
    }

    std::uint64_t blockCount() const { return blockCount_; }

    const Block& block(std::int64_t page)
    {
        if (page < 0 || static_cast<std::uint64_t>(page) >= blockCount_)
            fault("a directory link leads outside the directory");
        const auto known = blocks_.find(page);
        if (known != blocks_.end())
            return known->second;
        const std::optional<std::string> bytes =
            file_.read(firstBlock_ + static_cast<std::uint64_t>(page) * blockLength_, blockLength_);
        if (!bytes)
            fault("a directory block cannot be read");
        return blocks_.emplace(page, parse(*bytes)).first->second;
    }

    // Every object of the leaves parsed so far.
    std::vector<const Entry*> entries() const
    {
        std::vector<const Entry*> all;
        for (const auto& [page, block] : blocks_)
            for (const Entry& entry : block.entries)
                all.push_back(&entry);
        return all;
    }

private:
    Block parse(std::string_view bytes) const
    {
        Block block;
        const std::string_view kind = bytes.substr(0, 4);
        block.leaf = kind == "PMGL";
        if (!block.leaf && kind != "PMGI")
            fault("a directory block is of no known kind");
        const std::uint64_t header = block.leaf ? kLeafHeader : kIndexHeader;
        const std::uint64_t freeSpace = littleEndian(bytes, 4, 4);
        if (freeSpace > blockLength_ - header)
            fault("a directory block claims more free space than it has");
        const std::size_t end = static_cast<std::size_t>(blockLength_ - freeSpace);
        std::size_t at = static_cast<std::size_t>(header);
        if (block.leaf)
            block.next = static_cast<std::int32_t>(littleEndian(bytes, 0x10, 4));
        while (at < end) {
            if (block.leaf) {
                Entry entry;
                if (!readName(bytes, at, end, entry.path) || !readNumber(bytes, at, end, entry.space)
                    || !readNumber(bytes, at, end, entry.start) || !readNumber(bytes, at, end, entry.length))
                    fault("a directory entry runs past its block");
                // The library's listing takes the last character of a name without checking
                // that there is one.
                if (entry.path.empty() || entry.path.front() == '\0')
                    fault("an object has no name");
                // The library reads an object of any other section as compressed, with a
                // decompressor it never set up.
                if (entry.space > 1)
                    fault("an object lies in an unknown section");
                block.entries.push_back(std::move(entry));
            } else {
                IndexEntry entry;
                if (!readName(bytes, at, end, entry.path) || !readNumber(bytes, at, end, entry.page))
                    fault("a directory entry runs past its block");
                block.index.push_back(std::move(entry));
            }
        }
        return block;
    }

    const File& file_;
    std::uint64_t firstBlock_;
    std::uint32_t blockLength_;
    std::uint64_t blockCount_ = 0;
    std::map<std::int64_t, Block> blocks_;
};

// The chain of leaves that a listing of the file follows: each leaf once, ending with -1.
void checkLeafChain(Directory& directory, std::int32_t head)
{
    std::set<std::int32_t> seen;
    for (std::int32_t page = head; page != -1;) {
        if (!seen.insert(page).second)
            fault("the chain of directory blocks runs in a circle");
        const Block& block = directory.block(page);
        if (!block.leaf)
            fault("the chain of directory blocks holds an index block");
        page = block.next;
    }
}

// The tree that a look-up descends from the root: each block reached once.
void checkIndexTree(Directory& directory, std::int32_t root)
{
    std::set<std::int32_t> seen;
    std::vector<std::int32_t> toVisit{root};
    while (!toVisit.empty()) {
        const std::int32_t page = toVisit.back();
        toVisit.pop_back();
        if (!seen.insert(page).second)
            fault("the directory's index leads to a block twice");
        for (const IndexEntry& entry : directory.block(page).index)
            if (pageOf(entry.page) != -1)
                toVisit.push_back(pageOf(entry.page));
    }
}

// A look-up as the library does it, on a checked tree.
std::optional<Entry> find(Directory& directory, std::int32_t root, const std::string& path)
{
    std::int32_t page = root;
    for (std::uint64_t steps = 0; page != -1; ++steps) {
        if (steps > directory.blockCount())
            fault("a look-up does not end");
        const Block& block = directory.block(page);
        if (block.leaf) {
            for (const Entry& entry : block.entries)
                if (compareNames(entry.path, path) == 0)
                    return entry;
            return std::nullopt;
        }
        std::int32_t below = -1;
        for (const IndexEntry& entry : block.index) {
            if (compareNames(entry.path, path) > 0)
                break;
            below = pageOf(entry.page);
        }
        page = below;
    }
    return std::nullopt;
}

// The compressed section, when the library will decompress it: the parameters it divides by
// and sizes buffers with, and a reset table that bounds every block it will read.
void checkCompression(const File& file, Directory& directory, std::int32_t root, std::uint64_t dataOffset)
{
    const std::optional<Entry> resetTable = find(directory, root, kResetTableObject);
    const std::optional<Entry> content = find(directory, root, kContentObject);
    const std::optional<Entry> controlData = find(directory, root, kControlDataObject);
    // Without all three, uncompressed, the library reads no compressed object.
    if (!resetTable || resetTable->space == 1 || !content || content->space == 1 || !controlData
        || controlData->space == 1)
        return;
    const std::optional<std::string> table =
        resetTable->length < kResetTableLength ? std::nullopt : file.read(dataOffset + resetTable->start, kResetTableLength);
    if (!table || littleEndian(*table, 0, 4) != 2)
        return;  // the library then reads no compressed object either

    // The library divides by values of the control data even when it rejects them, and it
    // does not check that it could read them.
    if (controlData->length > kControlDataMax)
        return;  // the library refuses the file
    if (controlData->length < kControlDataMin)
        fault("the compression parameters are cut short");
    const std::optional<std::string> control = file.read(dataOffset + controlData->start, controlData->length);
    if (!control)
        fault("the compression parameters cannot be read");
    std::uint32_t resetInterval = static_cast<std::uint32_t>(littleEndian(*control, 0x0c, 4));
    std::uint32_t window = static_cast<std::uint32_t>(littleEndian(*control, 0x10, 4));
    const std::uint32_t windowsPerReset = static_cast<std::uint32_t>(littleEndian(*control, 0x14, 4));
    if (littleEndian(*control, 8, 4) == 2) {
        resetInterval *= 0x8000;
        window *= 0x8000;
    }
    if (control->substr(4, 4) != "LZXC" || window < kMinWindow || window > kMaxWindow || (window & (window - 1)) != 0
        || resetInterval == 0 || resetInterval % (window / 2) != 0 || resetInterval / (window / 2) * windowsPerReset == 0)
        fault("the compression parameters are out of range");

    const std::uint64_t blockCount = littleEndian(*table, 4, 4);
    const std::uint64_t tableOffset = littleEndian(*table, 0x0c, 4);
    const std::uint64_t compressedLength = littleEndian(*table, 0x18, 8);
    const std::uint64_t blockLength = littleEndian(*table, 0x20, 8);
    if (blockLength == 0 || blockLength > window)
        fault("the compressed block size is out of range");
    if (blockCount > file.size() / 8)
        fault("the reset table is longer than the file");
    const std::optional<std::string> starts =
        file.read(dataOffset + resetTable->start + tableOffset, blockCount * 8);
    if (!starts)
        fault("the reset table cannot be read");
    // The library reads each block whole into a buffer of the block size and the slack,
    // without checking the length for the block it was asked for.
    for (std::uint64_t block = 0; block < blockCount; ++block) {
        const std::uint64_t start = littleEndian(*starts, static_cast<std::size_t>(block * 8), 8);
        const std::uint64_t end = block + 1 < blockCount
                                      ? littleEndian(*starts, static_cast<std::size_t>(block * 8 + 8), 8)
                                      : compressedLength;
        if (end < start || end - start > blockLength + kCompressedSlack)
            fault("a compressed block is out of range");
    }
    // An object beyond the last block would make the library read block places from past
    // the table.
    const std::uint64_t uncompressed = blockCount * blockLength;
    for (const Entry* entry : directory.entries())
        if (entry->space == 1 && (entry->start > uncompressed || entry->length > uncompressed - entry->start))
            fault("an object lies beyond the compressed data");
}

void check(int descriptor)
{
    const File file(descriptor);
    const std::optional<std::string> header = file.read(0, kHeaderLength);
    if (!header || header->substr(0, 4) != "ITSF")
        fault("no help file header");
    const std::uint64_t version = littleEndian(*header, 4, 4);
    const std::uint64_t directoryOffset = littleEndian(*header, 0x48, 8);
    const std::uint64_t directoryLength = littleEndian(*header, 0x50, 8);
    const std::uint64_t dataOffset =
        version == 3 ? littleEndian(*header, 0x58, 8) : directoryOffset + directoryLength;

    const std::optional<std::string> directoryHeader = file.read(directoryOffset, kDirectoryHeaderLength);
    if (!directoryHeader || directoryHeader->substr(0, 4) != "ITSP")
        fault("no directory header");
    const std::uint32_t blockLength = static_cast<std::uint32_t>(littleEndian(*directoryHeader, 0x10, 4));
    std::int32_t root = static_cast<std::int32_t>(littleEndian(*directoryHeader, 0x1c, 4));
    const std::int32_t head = static_cast<std::int32_t>(littleEndian(*directoryHeader, 0x20, 4));
    if (blockLength < kLeafHeader || blockLength > kMaxDirectoryBlock)
        fault("the directory block size is out of range");
    if (root <= -1)
        root = head;

    Directory directory(file, directoryOffset + kDirectoryHeaderLength, blockLength);
    checkLeafChain(directory, head);
    checkIndexTree(directory, root);
    checkCompression(file, directory, root, dataOffset);
}

}  // namespace

std::optional<std::string> chmStructureFault(int descriptor)
{
    try {
        check(descriptor);
        return std::nullopt;
    } catch (const Fault& found) {
        return found.what;
    }
}

}  // namespace platform
