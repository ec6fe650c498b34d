#pragma once

namespace platform {

// What a program asks of the help system. The values are the Windows help command numbers.
enum class HelpCommand { Contents = 3 };

}  // namespace platform
