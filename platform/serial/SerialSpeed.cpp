/*
 * Reads the kernel's termios2 settings and writes them back with a plain number as the speed.
 */
#include "platform/serial/SerialSpeed.h"

#include <asm/ioctls.h>
#include <asm/termbits.h>

#include <cerrno>

extern "C" int ioctl(int fd, unsigned long request, ...);

int SerialSetAnySpeed(int fd, long rate)
{
    struct termios2 settings;
    if (ioctl(fd, TCGETS2, &settings) != 0) return errno;
    // BOTHER lies inside CBAUD, so the old speed bits must be cleared first, or the mixture would
    // name another rate.
    settings.c_cflag &= ~CBAUD;
    settings.c_cflag |= BOTHER;
    settings.c_ispeed = static_cast<speed_t>(rate);
    settings.c_ospeed = static_cast<speed_t>(rate);
    settings.c_cflag &= ~(CBAUD << IBSHIFT);
    settings.c_cflag |= BOTHER << IBSHIFT;
    if (ioctl(fd, TCSETS2, &settings) != 0) return errno;
    return 0;
}

long SerialGetSpeed(int fd)
{
    struct termios2 settings;
    if (ioctl(fd, TCGETS2, &settings) != 0) return -1;
    return static_cast<long>(settings.c_ospeed);
}
