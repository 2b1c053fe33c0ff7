#pragma once

// The debug log shared by every module: lines go to "./logfile.txt" in the
// current directory, but only while that file exists. The program never
// creates it; the user switches logging on by creating it and off by removing
// it. The first line of a run empties the file. Only a regular file of the
// user's with a single name is written: a symbolic or hard link in its place,
// or another user's file, is left alone (and nothing is logged).

#define OSTREL_PRINTF_FORMAT(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))

// Appends one formatted line (at most 2047 bytes; longer lines are dropped)
// exactly as the caller formatted it. Returns 0 in every case. Any thread:
// lines from several threads never interleave.
int Porting_Printf(const char* format, ...) OSTREL_PRINTF_FORMAT(1, 2);

// Formats into destination within size bytes, terminator included. A text that
// does not fit leaves an empty text; a null destination or a size of 0 or less
// is left alone. Returns 0 in every case. Any thread.
int Porting_Snprintf(char* destination, int size, const char* format, ...) OSTREL_PRINTF_FORMAT(3, 4);

// Closes the log file so that the next line starts a new run (it empties the
// file again). For tests that run several cases in one process.
void Porting_ResetLogForTesting();
