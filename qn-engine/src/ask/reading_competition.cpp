// Pass 6, compete (map: README.md here): the negation note, the clean readings that compete with
// the best one, the names shown for keys and the QN_ASK_DEBUG trace.
#include "qn/ask/reading_competition.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "qn/ask/formula_records.h"
#include "qn/ask/question_lexicon.h"
#include "qn/ask/question_terms.h"
#include "qn/ask/terms.h"
#include "qn/py/error.h"  // debug_quoted
#include "qn/base/utf8.h"

namespace qn {

namespace {

// Notes words that may turn a question's meaning around, then finds the readings that score close
// enough to the best one to compete with it. A note goes into the reading's doubts, which the
// reply later quotes as a reason for not solving. The search keeps its place in the shared
// CompetitionState, so repeated calls hand out one rival after another. The remaining functions
// turn keys into shown names and readings into trace text, which reaches stderr only when
// QN_ASK_DEBUG is exactly "1".
constexpr std::size_t kTracedReadings = 8;
constexpr std::size_t kTraceKeyWidth = 40;

}  // namespace

// The words are the same for every reading but the claims are its own, so a word can cast doubt on
// one reading and not on another. The claims must therefore be complete before this runs. The scan
// stops at the first word that counts, so one call adds at most one doubt per reading.
void note_negation_words(std::span<const QuestionToken> tokens, std::vector<CapabilityReading>& readings) {
    const std::vector<RunWord> words = run_words(tokens);
    for (CapabilityReading& r : readings) {
        const auto noted = [&] {
            for (const RunWord& word : words) {
                const std::size_t i = word.token;
                // "bias = no" gives a flag its value; a word a binding claimed (a name, a
                // choice, the "no" of "no bias" read as a flag) negates nothing either.
                if (i > 0 && tokens[i - 1].kind == TokenKind::Symbol && tokens[i - 1].text == "=" &&
                    is_flag_word(tokens[i].lower))
                    continue;
                if (r.claims.any(i)) continue;
                if (!has_class(word.written, WordClass::Negation | WordClass::Condition)) continue;
                // Quoted as written: the whole word ("can't"), or the piece of a hyphenated one ("anti").
                const bool whole = std::count_if(words.begin(), words.end(), [&](const RunWord& w) { return w.token == i; }) == 1;
                return std::optional<std::string>("the word '" + (whole ? tokens[i].text : word.written) +
                                                  "' changes the meaning in a way this reader does not read");
            }
            return std::optional<std::string>();
        }();
        if (noted) r.doubts.push_back(*noted);
    }
}

std::optional<std::vector<std::string>> target_meaning_words(const SearchIndex& index, const CapabilityReading& reading) {
    if (!reading.target) return std::nullopt;
    const CapabilityLexicon* lex = procedure_lexicon(index, reading.key);
    if (lex == nullptr) return std::nullopt;
    for (const OutputLexicon& out : lex->outputs) {
        if (out.symbol != *reading.target) continue;
        // No words means nothing to compare: an empty list returned here would make two
        // undescribed outputs look like the same quantity.
        if (out.meaning_words.empty()) return std::nullopt;
        std::vector<std::string> words;
        // The caller compares whole lists, so the order and repeats of the words matter as well as
        // their normalized form.
        for (const std::string& w : out.meaning_words) words.push_back(normalize_term(w));
        return words;
    }
    return std::nullopt;
}

// Null means the rest is used up. The place moves on before a reading is tested, so a reading
// passed over is not offered again. The loop skips weak readings instead of stopping at them, so
// it does not rely on the rest being sorted by score.
const CapabilityReading* next_competing_reading(CompetitionState& state) {
    const CapabilityReading& b = state.best;
    while (state.next < state.rest.size()) {
        const CapabilityReading& r = *state.rest[state.next++];
        // With a best score of 10, a reading at 9 competes outright (10.8), one at 8 (9.6) only if
        // it asks for the same quantity, and one at 4 not at all, since twice 4 is below 10.
        if (r.score * 1.2f >= b.score) return &r;
        // Two readings of the same quantity compete from further apart.
        const bool twice = r.score + r.score >= b.score;
        if (r.target && b.target && *r.target == *b.target) {
            if (twice) return &r;
            // The meaning words below need the same half score, so comparing them could not let
            // this reading in.
            continue;
        }
        const auto mine = target_meaning_words(state.index, r);
        // The test of mine comes first because two absent lists compare equal.
        if (mine && mine == target_meaning_words(state.index, b) && twice) return &r;
    }
    return nullptr;
}

std::vector<std::string> candidate_keys(std::span<const ScoredEntry> candidates, const SearchIndex& index,
                                        std::size_t n) {
    std::vector<std::string> keys;
    // Each candidate holds a position in index.entries, so the candidates must come from this same
    // index.
    for (std::size_t i = 0; i < candidates.size() && i < n; ++i) keys.push_back(index.entries[candidates[i].entry].key);
    return keys;
}

std::pair<std::string, std::string> capability_name(const ModelPack& pack, std::string_view key) {
    // Formulas are looked up first, so a key found in both places is shown as a formula. The reply
    // also passes a target to the computation only for that kind.
    if (const Relation* f = find_formula(pack, key)) return {f->name, "formula"};
    if (const Procedure* p = find_procedure(pack.procedures, key)) return {p->name, "procedure"};
    // An unknown key gives an empty name and an empty kind.
    return {};
}

std::string debug_list(std::span<const std::string> texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ", ";
        out += debug_quoted(texts[i]);
    }
    return out + "]";
}

std::string debug_option(const std::optional<std::string>& text) {
    // Unquoted, so a missing text differs from a text that reads "None".
    if (!text) return "None";
    return "Some(" + debug_quoted(*text) + ")";
}

std::string ask_trace_block(const CapabilityReading& r) {
    std::string out = r.key;
    // Pads short keys to line up the scores; a longer key is kept whole and shifts its line.
    for (std::size_t n = utf8_length(r.key); n < kTraceKeyWidth; ++n) out += ' ';
    char score[64];
    std::snprintf(score, sizeof score, "%7.3f", static_cast<double>(r.score));
    out += " score ";
    out += score;
    out += " complete ";
    out += is_clean(r) ? "true" : "false";
    out += " needs " + debug_list(r.needs);
    out += " unread " + std::to_string(r.unread);
    out += " doubt " + debug_list(r.doubts);
    out += " target " + debug_option(r.target);
    out += '\n';
    return out;
}

bool ask_debug_enabled() {
    // Read afresh on each call, so a change to the environment takes effect at the next trace.
    const char* v = std::getenv("QN_ASK_DEBUG");
    return v != nullptr && std::string_view(v) == "1";
}

// Without tokens the detail lines are left out.
void write_ask_trace(std::span<const CapabilityReading> readings) { write_ask_trace(readings, {}); }

namespace {

std::string_view claim_name(Claim kind) {
    switch (kind) {
        case Claim::InputLabel: return "label";
        case Claim::InputValue: return "value";
        case Claim::Assignment: return "assignment";
        case Claim::CapabilityName: return "name";
        case Claim::OutputName: return "output";
        case Claim::Choice: return "choice";
        case Claim::Flag: return "flag";
        case Claim::Negation: return "negation";
        case Claim::StatedValue: return "stated";
        case Claim::Role: return "role";
    }
    return "?";
}

}  // namespace

// The tokens must be those the claims were made on, since claims are looked up by token position.
// A token with several claims is listed once for each.
std::string ask_trace_details(const CapabilityReading& r, std::span<const QuestionToken> tokens) {
    std::string claims;
    for (std::size_t t = 0; t < tokens.size(); ++t)
        for (const WordClaims::Entry& e : r.claims.at(t))
            claims += " " + debug_quoted(tokens[t].text) + ":" + std::string(claim_name(e.kind)) +
                      (e.owner.empty() ? "" : ":" + e.owner);
    std::string bound;
    for (const auto& [symbol, value] : r.inputs) bound += (bound.empty() ? "" : ", ") + symbol;
    std::string doubted;
    for (const std::string& symbol : r.placed_in_doubt) doubted += (doubted.empty() ? "" : ", ") + symbol;
    std::string unread;
    for (const std::string& w : r.unread_words) unread += " " + debug_quoted(w);
    // A named check takes precedence; an unclean reading without one is put down to the binding's
    // doubts.
    return "    claims" + claims + "\n    bound [" + bound + "]\n    held by no label [" + doubted + "]\n    unread" + unread + "\n    stopped by " +
           (r.refused_by.empty() ? std::string(is_clean(r) ? "nothing" : "the binding's doubts") : "the " + r.refused_by + " check") +
           "\n";
}

void write_ask_trace(std::span<const CapabilityReading> readings, std::span<const QuestionToken> tokens) {
    // Tested before any text is built, so a disabled trace costs only the lookup.
    if (!ask_debug_enabled()) return;
    for (std::size_t i = 0; i < readings.size() && i < kTracedReadings; ++i) {
        // One write per reading, so that lines of questions asked at once do not interleave.
        std::string block = ask_trace_block(readings[i]);
        if (!tokens.empty()) block += ask_trace_details(readings[i], tokens);
        std::fputs(block.c_str(), stderr);
    }
}

}  // namespace qn
