// Pass 1, tokenise (map: README.md here): the reader's closed word classes, one table.
#include "qn/ask/word_classes.h"

namespace qn {

std::vector<std::string_view> words_of(WordClasses cls) {
    std::vector<std::string_view> out;
    for (const WordRow& row : WORD_CLASSES)
        if ((row.classes & cls).any()) out.push_back(row.word);
    return out;
}

}  // namespace qn
