// SPDX-License-Identifier: GPL-3.0-or-later
// The tools' files and standard output, read and written so that every
// failure ends in a message rather than a silent loss: a directory or an
// unreadable file given as input, a full disk or a closed standard output.
#pragma once

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

// What went wrong with a file, as "cannot write PATH: REASON" and the like.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Runs the tool's `body` and returns its exit status.  A FileError it throws
// ends it with "TOOL: what" and status 1; running out of memory anywhere (in
// a destructor or a library too) ends it with "TOOL: out of memory" and
// status 1, rather than an abort.
int run_tool(const char* tool, const std::function<int()>& body);

// The whole file at `path`.  Throws FileError for a directory or a file that
// cannot be opened or read.
std::string read_file(const std::string& path);

// Opens `path` for writing, created or emptied.  Throws FileError when it
// cannot, or when standard output is closed: the file would take its place.
std::FILE* create_file(const std::string& path);
// Throws FileError when standard output is closed, which a tool writing to it
// must find before anything else opens a file in its place.
void require_stdout();
// Writes `text` to `out`, which the message calls `name`.  Throws FileError
// "cannot write NAME: REASON" when the write fails.
void write_text(std::FILE* out, const std::string& text, const std::string& name);
// Flushes `out` and, unless it is standard output, closes it: the last writes
// fail only here.  Throws FileError as write_text does.
void finish_file(std::FILE* out, const std::string& name);
