/*
 * Builds each line from 64 KiB chunks, so memory stays bounded by `limit` plus one chunk. Read
 * errors end a line just as end of input does.
 */
#include "line_reader.h"

#include <algorithm>

namespace qn::cli {

LineRead read_line(std::istream& in, std::string& line, std::size_t limit) {
    line.clear();
    bool any = false, too_long = false;
    char chunk[1 << 16];
    while (true) {
        in.getline(chunk, sizeof chunk);
        if (in.bad()) return any ? (too_long ? LineRead::TooLong : LineRead::Line) : LineRead::End;
        std::size_t n = static_cast<std::size_t>(in.gcount());
        const bool ended = !in.fail() && !in.eof();  // the '\n' was taken and counted
        if (ended) --n;
        if (in.eof() && n == 0 && !any) return LineRead::End;
        any = true;
        // Cannot wrap, because at most `room` bytes are appended; once the line is full, room is 0
        // and later chunks are dropped.
        const std::size_t room = limit - line.size();
        too_long = too_long || n > room;
        line.append(chunk, std::min(n, room));
        if (ended || in.eof()) return too_long ? LineRead::TooLong : LineRead::Line;
        in.clear();  // the chunk filled up: the line goes on
    }
}

}  // namespace qn::cli
