#pragma once
// Private to the graphics library: whether a JPEG's scans can hold the picture its frame declares, read
// from its markers before a decoder is asked for any buffer.
#include <cstdint>
#include <cstdio>

namespace platform::detail {

// Every block of a component takes at least one bit in each scan that codes its DC coefficient (the
// sequential scans, and the progressive DC scans): a Huffman code is never shorter. So the picture is
// taken only when each component of the frame is carried by such a scan and each such scan's
// entropy-coded bytes hold a bit for every block of the components it carries (a scan of one component
// codes its blocks one by one, whatever the sampling). Only bytes inside scans count, and nothing after
// the end marker. Arithmetic coding could pack a flat picture tighter; such pictures, which browsers do
// not show either, are held to the same least size.
bool jpegScansCanHoldTheirBlocks(const uint8_t* data, size_t size);
// The same for a file, read from its start; the file is left at its start again.
bool jpegScansCanHoldTheirBlocks(FILE* file);

}  // namespace platform::detail
