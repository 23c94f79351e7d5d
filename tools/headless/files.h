// The tools' files and standard output, read and written so that every
// failure ends in a message rather than a silent loss: a directory or an
// unreadable file given as input, a full disk or a closed standard output.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

// What went wrong with a file, as "cannot write PATH: REASON" and the like.
struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole file at `path`.  Throws FileError for a directory or a file that
// cannot be opened or read.
std::string read_file(const std::string& path);
