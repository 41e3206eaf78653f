// Lines of stdin read in bounded chunks: an over-long line never sits in memory whole.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace qn::cli {

// The most of a question or query line kept: far more than the question reader looks at.
inline constexpr std::size_t kMaxLineBytes = std::size_t(1) << 20;

enum class LineRead { Line, TooLong, End };

// Reads one line into `line` without its '\n'. A line over `limit` bytes keeps only its first
// `limit` bytes, the rest is read and dropped, and the answer is TooLong; End when no line is left.
LineRead read_line(std::istream& in, std::string& line, std::size_t limit);

}  // namespace qn::cli
