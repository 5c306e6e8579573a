#pragma once

#include <malloc.h>

// Keeps the memory a benchmark frees inside the process, so that the next
// run of either side of a ratio takes pages it has touched before instead
// of fresh ones from the kernel. By default glibc maps every block above a
// threshold on its own and unmaps it on free, and gives the top of the heap
// back: a side whose blocks happen to be large (pugixml's copy of a whole
// document) then pays a page fault for every 4 KiB on every run, and a side
// of small blocks may or may not, which measures the allocator, not the
// parser. Call once at the start of main, before anything is timed; not for
// programs that report their resident size.
inline void keepFreedMemory()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, -1);
}
