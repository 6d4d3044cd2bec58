// Any line speed through termios2 (BOTHER); kept apart because the kernel's
// termios2 header cannot share a source file with <termios.h>.
#pragma once

// 0 on success, else errno.
int SerialSetAnySpeed(int fd, long rate);
// The output speed, -1 when it cannot be read.
long SerialGetSpeed(int fd);
