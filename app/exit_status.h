#pragma once

namespace tp::exit_status {

// Exit statuses of the program beyond those of a stopped machine.
constexpr int kOutputFailed = 5;
constexpr int kInternalError = 70;

}  // namespace tp::exit_status
