#pragma once

#include <functional>
#include <string>

namespace platform {

// What a program asks of the help system. The values are the Windows help command numbers.
enum class HelpCommand { Contents = 3 };

// One request to the help system: the help file as the program set it, and the command.
struct HelpRequest {
    std::string helpFile;  // UTF-8 path
    HelpCommand command = HelpCommand::Contents;
    int data = 0;

    friend bool operator==(const HelpRequest&, const HelpRequest&) = default;
};

// Where help requests go. The real one hands them to the front-end's help viewer; tests put
// a recorder in its place.
using HelpHandler = std::function<void(const HelpRequest&)>;

}  // namespace platform
