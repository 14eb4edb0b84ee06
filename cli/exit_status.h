// Exit statuses of the pellicorde tool.
#ifndef PELLICORDE_CLI_EXIT_STATUS_H
#define PELLICORDE_CLI_EXIT_STATUS_H

constexpr int kExitOk = 0;
constexpr int kExitRejected = 1;  // the encoder refuses the input
constexpr int kExitUsage = 2;     // bad option or combination
constexpr int kExitFailed = 3;    // input unreadable, output unwritable, no image could be made

#endif
