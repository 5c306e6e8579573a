#pragma once

#include <QString>

// Cell addresses of the Excel import: columns as letters in bijective base
// 26 ("a" = 1, "z" = 26, "aa" = 27).

// The address of a cell: lower-case column letters and the row ("ab5").
QString AddrCell(int col, int row);
// The column letters of a number, lower case; empty for 0 or less.
QString columnLetters(int col);
// The number of column letters, read in either case after trimming. Other
// characters are not rejected: check the text with columnFromLetters first.
int DecodeCol(const QString& text);
// The column that letters name, or 0 when the text holds anything but
// letters or names a column past the last one a sheet has (XFD).
int columnFromLetters(const QString& text);
// The last column of an absolute A1-style range address ("$B$3:$D$5" gives 4).
int getNewCol(const QString& address);
