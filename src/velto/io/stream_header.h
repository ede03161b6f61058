#pragma once
// Whether a stream being read began with the header. Files this system writes always have it, so
// their readers take a file without it (cut, or zero-filled by a crash) as damaged rather than as
// one of the older layout, which the stream itself still reads.
namespace velto::io {

class IStream;

// After the stream read its header (a file stream does so on opening): whether it was there.
bool has_header(const IStream& in);

}  // namespace velto::io
