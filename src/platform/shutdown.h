// SPDX-License-Identifier: GPL-3.0-or-later
// How the program ends from outside the screens: a signal, the library's quit
// keys, the window's close button or a lost X display.  A request only sets a
// flag; the screen loop ends the program between two passes.
#pragma once

// Asks the program to end with exit status `status`.  Safe from any thread and
// from a signal handler; the first request wins.
void request_exit(int status);
// True once an exit has been requested.
bool exit_requested();
// Opens /dev/null on any of standard input, output and error that is closed,
// before anything else opens a file: otherwise the display's connection could
// take the place of standard output and receive "BORKED".
void keep_standard_streams();
// Replaces the library's signal handlers (call after allegro_init): SIGTERM,
// SIGINT and SIGHUP request an exit, which ends the process by that signal
// (the quit keys' SIGTERM asks for status 0); SIGPIPE is ignored, so a lost
// standard output only fails its writes; a lost or refusing X display ends
// the process with one line on standard error and status 1, once a file
// being written is done (within 30 s).  A signal that comes again, of any of
// the three kinds, changes nothing.  Starts the watchdog: a request that the
// orderly way out (leave_if_requested) has not carried out within a second,
// since the library is stuck, ends the process without it, with the same
// status; a file of ours being written then (see WriteUnderWay) is let
// finish first, for up to 30 s.
void install_exit_handlers();
// Has `hook` run when a request ends the program, before anything is
// released; a later call replaces it, nullptr removes it.
void at_leave(void (*hook)());
// After a request: runs the hook, releases the display and sound, then ends the process with
// the status asked for, or by the signal (with 128 + the signal where the
// kernel ignores it, as in PID 1 of a PID namespace).  Nothing without a request.
void leave_if_requested();
