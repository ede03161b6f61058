#pragma once
// The bytes of one Ogg/Theora file, wherever they come from.
#include <string>

class TheoraDataSource {
public:
    virtual ~TheoraDataSource() = default;
    // Bytes read into the buffer, 0 at the end.
    virtual int read(void* buffer, int count) = 0;
    // A description for the log: the file name.
    virtual std::string repr() = 0;
    // To an absolute position.
    virtual void seek(int position) = 0;
    virtual int size() = 0;
    virtual int tell() = 0;
};
