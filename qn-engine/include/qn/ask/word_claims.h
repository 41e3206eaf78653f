// Which binding claimed each token of a question: one record for a reading, written by every
// binding and read by the stages after it, so that a word one binding used is not read again
// as another's (the "C" of "C = 1" is no word of a result's name).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qn/ask/capability_lexicon.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/tokenizer.h"
#include "qn/engine/model_pack.h"

namespace qn {

enum class Claim : std::uint8_t {
    InputLabel,      // an input's symbol or the words of its meaning written beside its value
    InputValue,      // a value placed on an input
    Assignment,      // the symbol and sign of "symbol = value" whose value was read
    CapabilityName,  // the capability's name or a keyword written whole
    OutputName,      // an output's symbol or one of its names written whole
    Choice,          // a choice value and its noun
    Flag,            // a yes/no input's words
    Negation,        // a word that negates what follows
    StatedValue,     // a value read from the question that no input of this capability holds (yet)
    Role,            // a word before a list that says whose values it holds ("true" of "true labels [...]")
};

class WordClaims {
public:
    WordClaims() = default;
    explicit WordClaims(std::size_t tokens) : by_token_(tokens) {}

    void claim(std::size_t token, Claim kind, std::string_view owner = {});
    void claim_range(std::size_t start, std::size_t end, Claim kind, std::string_view owner = {});
    bool has(std::size_t token, Claim kind) const;
    // Whether the owner claimed the token as that kind.
    bool has(std::size_t token, Claim kind, std::string_view owner) const;
    // Whether a named input or output claimed the token as that kind.
    bool owned(std::size_t token, Claim kind) const;
    // Whether any binding claimed the token.
    bool any(std::size_t token) const { return token < by_token_.size() && !by_token_[token].empty(); }
    // Whether a binding of a value used the token: an input's label or value, a choice, a flag.
    bool bound(std::size_t token) const;
    // One flag per token: claimed as that kind.
    std::vector<bool> mask(Claim kind) const;
    // The first token the owner claimed as that kind, or nothing.
    std::optional<std::size_t> first(Claim kind, std::string_view owner) const;
    // The tokens two inputs claim, each once.
    std::vector<std::size_t> claimed_twice() const;
    // The inputs that claimed the token for a value, each once, in the order they claimed it.
    std::vector<std::string> owners(std::size_t token) const;
    std::size_t size() const { return by_token_.size(); }

    struct Entry {
        Claim kind;
        std::string owner;
    };
    // Every claim on the token, in the order made.
    std::span<const Entry> at(std::size_t token) const {
        return token < by_token_.size() ? std::span<const Entry>(by_token_[token]) : std::span<const Entry>();
    }

private:
    std::vector<std::vector<Entry>> by_token_;
};

// Whether the word at t ("if"; "starting" with its lead word, "starting from") stands right
// before a label and the value that label's input holds: "if TP 50", "if TP is 50",
// "starting from centroids [...]". It then changes nothing.
bool supposes_labelled_value(std::span<const QuestionToken> tokens, const WordClaims& claims, std::size_t t);

// The claims the question's words make for the procedure before any value is placed: the
// capability's name and keywords written whole, each output's names written whole, each input's
// label (a word before "=", its symbol before ":", a word right before a list, and the words of
// its meaning written as an unbroken run right before its symbol), and each choice written with
// its noun.
WordClaims claim_named_words(const CapabilityLexicon& lexicon, const Procedure& procedure,
                             std::span<const QuestionToken> tokens);

// Whether the word at token t may say whose value stands beside it: an input's symbol or a word
// of an input's meaning (of `only`'s alone when given), or a role or data-set noun. Any other word
// there ("minus", "twice", "inverted") changes the value and is no label.
bool labels_a_value(const CapabilityLexicon& lexicon, std::span<const QuestionToken> tokens,
                    std::span<const RunWord> words, std::size_t t, const InputLexicon* only = nullptr);

// Claims, for an input whose value was placed at token `value_at`, the words of its meaning
// written as an unbroken run right before the value ("feed-forward hidden size 1024"), with one
// other word between them and the value ("feed-forward width 1024"), and right after it ("5
// bins"); a word of the capability's name stays the name's. A number held by the label on one
// side of it claims that side alone: the other side's words are its neighbour's label.
enum class LabelSide { Both, Before, After };
void claim_meaning_before(WordClaims& claims, const CapabilityLexicon& lexicon, const InputLexicon& input,
                          std::span<const QuestionToken> tokens, std::size_t value_at, LabelSide side = LabelSide::Both);

}  // namespace qn
