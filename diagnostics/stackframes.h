#pragma once

#include "diagnostics/throwtrace.h"

#include <QList>
#include <QString>

// One frame of a call stack with what the program's debug information and
// symbol tables tell about it. Unknown parts are empty or 0.
struct StackFrame {
    quintptr address = 0;       // the code address of the frame
    quintptr moduleBase = 0;    // where its module is loaded
    QString modulePath;         // the module's full path
    QString function;           // the routine, demangled
    quintptr functionOffset = 0; // bytes from the routine's start
    QString sourceFile;         // full path of the source file
    int line = 0;               // line of the source file
    int functionLine = 0;       // the line on which the routine is declared
    quintptr lineOffset = 0;    // bytes from the start of the line's code
};

// Whether the addresses are return addresses (each points just past a call)
// or, for the first frame of a fault, the faulting instruction itself.
enum class FirstFrame { ReturnAddress, FaultingInstruction };

// Resolves the addresses of this process into frames. Reads the modules'
// symbol tables and, where the program was built with it, their line
// information. Never throws; an address outside every module keeps only
// its address.
QList<StackFrame> resolveStackFrames(const StackAddresses& addresses,
                                     FirstFrame first = FirstFrame::ReturnAddress);

// A frame as a line of the error report:
// "(relative) {module      } [address] unit.routine (Line n, \"file\" + k) + $offset",
// addresses in as many hexadecimal digits as a pointer has.
QString stackFrameLine(const StackFrame& frame);

// An address as the report writes pointers: upper-case hexadecimal, padded
// to the width of a pointer.
QString pointerText(quintptr address);
