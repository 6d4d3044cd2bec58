// The communication layer's diagnostic outlet and its start-up.
//
// clTrace writes printf-style lines to the communication trace file
// "clTrace.log" in the user's state folder ($XDG_STATE_HOME/ravlin5/, else
// ~/.local/state/ravlin5/), only while the trace switch is on; the program
// turns it on when its command line holds "-log". Tracing never throws and
// never fails its caller.
#pragma once

#include <string>
#include <vector>

// Starts the communication layer for the program: turns the trace switch on
// when an argument after the program's own path holds "-log" in any letter
// case ("-LOG", "/x-logfile"); the arguments are not changed. True when the
// layer is ready (the system's sockets need no start of their own here).
bool clStartup(const std::vector<std::string>& arguments);
// Ends the communication layer at the program's exit; true when done.
bool clCleanup();

// Formats one line (at most 1,021 characters; an empty or longer line
// writes nothing) and appends it to the trace. The length written, else 0.
int clTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same, without a result.
void clTraceVoid(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends the text as one line when the switch is on.
void clTraceWrite(const char* text);

void clSetTraceSwitch(bool on);
bool clIsTraceOn();

// The trace file's path: $XDG_STATE_HOME/ravlin5/clTrace.log for an absolute
// XDG_STATE_HOME, else ~/.local/state/ravlin5/clTrace.log.
std::string clTraceFilePath();
