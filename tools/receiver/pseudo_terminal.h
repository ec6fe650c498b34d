#pragma once

#include <string>

namespace receiver {

// A pseudo-terminal pair standing in for a receiver's serial line: bytes written to the
// master side are read from the slave device, slavePath(), by the program that opens it as
// its serial port. The master is non-blocking. hangUp() closes the pair: readers of the
// slave see the line hang up, as when a receiver is unplugged.
//
// With Slave::HeldRaw the object keeps a descriptor of the slave open itself, raw from the
// start (no echo back to the master, no line-end translation): the line keeps its settings
// while programs open and close it, and none of them sees a hang-up when another closes it.
class PseudoTerminal {
public:
    enum class Slave { NotHeld, HeldRaw };

    // Throws std::system_error when no pseudo-terminal can be had.
    explicit PseudoTerminal(Slave slave = Slave::NotHeld);
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The slave device, such as /dev/pts/3.
    const std::string& slavePath() const { return slavePath_; }

    // -1 once hung up.
    int masterDescriptor() const { return master_; }

    // The slave descriptor held with Slave::HeldRaw; -1 otherwise.
    int slaveDescriptor() const { return slave_; }

    void hangUp();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

}  // namespace receiver
