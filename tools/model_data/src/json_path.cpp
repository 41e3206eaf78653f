/*
 * Finds the key path of a place in a JSON text by scanning it again from the start. The line and
 * column become a byte offset, then a stack of open objects and arrays is kept up to that offset
 * and joined into a path. The scan checks no syntax, so it relies on the text being well formed up
 * to there.
 */
#include "json_path.h"

#include <vector>

#include "shape.h"

namespace qn::model_data {

namespace {

std::size_t offset_of(std::string_view text, std::size_t line, std::size_t column) {
    std::size_t l = 1, c = 1, i = 0;
    // Continuation bytes do not count as columns: in {"é":1,"é":2} the second key stands at column
    // 8 and also at byte 8 counted from 0, because é takes two bytes.
    for (; i < text.size() && (l < line || c < column); ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == '\n') {
            ++l;
            c = 1;
        } else if ((b & 0xC0) != 0x80) {
            ++c;
        }
    }
    // Skip the continuation bytes of the last character passed.
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    return i;
}

struct Frame {
    bool object;
    std::string key;      // object: the key being read or last read
    std::size_t index = 0;  // array: the element being read
};

std::string path_of(const std::vector<Frame>& frames) {
    std::string path;
    for (const Frame& f : frames) path = f.object ? member_path(path, f.key) : element_path(path, f.index);
    return path;
}

}  // namespace

std::string json_key_path_at(std::string_view text, std::size_t line, std::size_t column) {
    const std::size_t target = offset_of(text, line, column);
    std::vector<Frame> frames;
    bool expect_key = false;
    for (std::size_t i = 0; i < text.size() && i <= target; ++i) {
        char c = text[i];
        // A string is consumed whole, so brackets and commas inside it never touch the stack.
        if (c == '"') {
            std::size_t start = i++;
            std::string s;
            for (; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;  // the escaped character, kept as written
                s += text[i];
            }
            if (expect_key && !frames.empty() && frames.back().object) {
                frames.back().key = std::move(s);
                expect_key = false;
                if (start == target) return path_of(frames);
            }
        } else if (c == '{') {
            frames.push_back({true, {}});
            expect_key = true;
        } else if (c == '[') {
            frames.push_back({false, {}});
        } else if ((c == '}' || c == ']') && !frames.empty()) {
            // The parent frame still holds its key or index, so the path goes on from there.
            frames.pop_back();
        } else if (c == ',' && !frames.empty()) {
            if (frames.back().object) expect_key = true;
            else ++frames.back().index;
        }
    }
    return path_of(frames);
}

}  // namespace qn::model_data
