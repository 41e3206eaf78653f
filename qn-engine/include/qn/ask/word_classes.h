// One table of the reader's closed word classes: each word once, with every class it has. A word
// with two classes that contradict each other is listed in DECIDED_WORDS with how the reader
// tells them apart, so that a fix of one class cannot quietly undo the other.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qn {

struct WordClass {
    enum : std::uint32_t {
        Filler = 1u << 0,  // passed over before the first word of a phrase
        PhraseEnd = 1u << 1,  // ends a phrase once it has begun
        ComplementOpener = 1u << 2,  // a phrase ended by it goes on with its complement ("the mean of these values")
        ComplementSkip = 1u << 3,  // passed over inside a complement
        AskingVerb = 1u << 4,  // opens the phrase that names the asked quantity
        Opening = 1u << 5,  // first word of a question that asks for no quantity unless an asking verb follows
        DataSetNoun = 1u << 6,  // names a data set or its parts rather than a result
        Stop = 1u << 7,  // never a search term
        Ordinary = 1u << 8,  // everyday prose that asks for nothing; never a superlative or a result's name
        Negation = 1u << 9,  // negates what follows
        Condition = 1u << 10,  // states a condition or a variant, read only when the capability's data says it
        Arithmetic = 1u << 11,  // asks for arithmetic on quantities, which no single capability answers
        Ranking = 1u << 12,  // a superlative or ordinal that singles out one item
        HowAuxiliary = 1u << 13,  // after "how", asks what to do rather than for a result
        Quality = 1u << 14,  // after "how", says a quality is judged ("how good")
        ActualQualifier = 1u << 15,  // says surely that a list holds the actual values
        PredictedQualifier = 1u << 16,  // says surely that a list holds the predicted values
        ActualRole = 1u << 17,  // gives a list the role of the actual values
        PredictedRole = 1u << 18,  // gives a list the role of the predicted values
        FlagOn = 1u << 19,  // before a yes/no input's name, sets it
        FlagOff = 1u << 20,  // before a yes/no input's name, clears it
        Article = 1u << 21,  // may stand between a flag word and the name
        FlagValue = 1u << 22,  // a yes/no input's value as written
        QuestionWord = 1u << 23,  // opens a question whose asked result may stand before its auxiliary
        Auxiliary = 1u << 24,  // after a question word, ends the asked result ("what bias does ... give")
        Harmless = 1u << 25,  // prose that the binder passes over when it reads the asked phrase
        // Changes no result: read by the final check wherever it stands (articles, question words,
        // auxiliaries, asking verbs, first-person filler, linking words, neutral data nouns).
        Neutral = 1u << 26,
        // Changes a result (a quantifier, selector, number word, operator, negation, condition,
        // comparison or count): read only inside a run a claim reads, or by a claim of its own.
        ChangesResult = 1u << 27,
        // Says the order of a result's two arguments ("of q from p", "X given Y"), read by the
        // rule that chooses between the outputs taking them in either order.
        Direction = 1u << 28,
    };
};

struct WordRow {
    std::string_view word;
    std::uint32_t classes;
};

namespace word_table {
using W = WordClass;
// Sorted by bytes, each word once.
inline constexpr WordRow WORD_CLASSES[] = {
    {"a", W::Filler | W::ComplementSkip | W::Opening | W::Stop | W::Article | W::Neutral},
    {"about", W::PhraseEnd | W::ComplementOpener | W::Stop},
    {"above", W::DataSetNoun | W::ChangesResult},
    {"across", W::PhraseEnd},
    {"actual", W::ActualQualifier | W::ActualRole},
    {"actually", W::Ordinary},
    {"add", W::Arithmetic},
    {"adding", W::Arithmetic},
    {"after", W::PhraseEnd | W::Opening | W::Stop},
    {"against", W::Harmless | W::Neutral},
    {"all", W::Stop | W::ChangesResult},
    {"also", W::Stop},
    {"am", W::Neutral},
    {"among", W::PhraseEnd},
    {"an", W::Filler | W::ComplementSkip | W::Opening | W::Stop | W::Article | W::Neutral},
    {"and", W::PhraseEnd | W::Stop | W::Neutral},
    {"answer", W::Stop},
    {"anticlockwise", W::Negation},
    {"any", W::Stop | W::Article | W::ChangesResult},
    {"applied", W::Ordinary},
    {"apply", W::Filler | W::Ordinary | W::Neutral},
    {"applying", W::Ordinary},
    {"approximate", W::Filler},
    {"are", W::Filler | W::PhraseEnd | W::Opening | W::Stop | W::Neutral},
    {"arent", W::Negation},
    {"around", W::PhraseEnd | W::ComplementOpener},
    {"as", W::PhraseEnd | W::Stop},
    {"assess", W::Opening},
    {"assume", W::Opening | W::Stop},
    {"assuming", W::PhraseEnd},
    {"at", W::PhraseEnd | W::Opening | W::Stop | W::Neutral},
    {"average", W::ChangesResult},
    {"backpropagate", W::Harmless},
    {"bad", W::Quality},
    {"badly", W::Quality},
    {"base", W::Condition},
    {"be", W::Filler | W::PhraseEnd | W::Stop | W::Neutral},
    {"become", W::Ordinary},
    {"becomes", W::Ordinary},
    {"been", W::Stop | W::Neutral},
    {"before", W::PhraseEnd | W::Stop},
    {"below", W::DataSetNoun | W::ChangesResult},
    {"best", W::Ranking | W::ChangesResult},
    {"between", W::PhraseEnd | W::Stop | W::Neutral},
    {"biased", W::Condition},
    {"big", W::Ordinary},
    {"biggest", W::Ranking},
    {"both", W::ChangesResult},
    {"bottom", W::ChangesResult},
    {"but", W::Condition},
    {"by", W::PhraseEnd | W::Stop},
    {"calculate", W::AskingVerb | W::Stop | W::Neutral},
    {"can", W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary | W::Neutral},
    {"cannot", W::Negation},
    {"cant", W::Negation},
    {"check", W::Opening},
    {"clipped", W::Condition},
    {"clockwise", W::Negation},
    {"closest", W::Ranking},
    {"collection", W::DataSetNoun},
    {"combined", W::Arithmetic},
    {"come", W::Ordinary},
    {"comes", W::Ordinary},
    {"compute", W::AskingVerb | W::Stop | W::Neutral},
    {"confirm", W::Opening},
    {"consider", W::Opening | W::Stop},
    {"convolve", W::Harmless},
    {"corrected", W::Condition},
    {"corresponding", W::Filler},
    {"could", W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary | W::Neutral},
    {"count", W::ChangesResult},
    {"counterclockwise", W::Negation},
    {"cubed", W::ChangesResult},
    {"cumulative", W::Condition},
    {"data", W::DataSetNoun | W::Neutral},
    {"dataset", W::DataSetNoun},
    {"decide", W::Opening},
    {"derivative", W::ChangesResult},
    {"determine", W::AskingVerb | W::Stop | W::Neutral},
    {"did", W::Ordinary | W::HowAuxiliary | W::Auxiliary | W::Neutral},
    {"difference", W::Arithmetic | W::ChangesResult},
    {"distribution", W::Neutral},
    {"divide", W::Arithmetic},
    {"divided", W::Arithmetic},
    {"do", W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary | W::Auxiliary | W::Neutral},
    {"document", W::Neutral},
    {"does", W::PhraseEnd | W::Opening | W::Stop | W::Ordinary | W::HowAuxiliary | W::Auxiliary | W::Neutral},
    {"doesnt", W::Negation},
    {"doing", W::Ordinary},
    {"done", W::Ordinary},
    {"dont", W::Negation},
    {"double", W::Arithmetic | W::ChangesResult},
    {"down", W::Stop},
    {"during", W::Stop},
    {"each", W::ComplementSkip | W::Stop | W::ChangesResult},
    {"end", W::Ordinary},
    {"ends", W::Ordinary},
    {"entry", W::DataSetNoun},
    {"equal", W::Condition},
    {"equals", W::Condition},
    {"estimate", W::AskingVerb | W::PredictedRole | W::Neutral},
    {"estimated", W::PredictedQualifier | W::PredictedRole},
    {"estimates", W::PredictedRole},
    {"evaluate", W::AskingVerb | W::Stop | W::Neutral},
    {"every", W::ChangesResult},
    {"exact", W::Filler},
    {"exactly", W::Ordinary},
    {"except", W::Negation | W::Condition | W::ChangesResult},
    {"exclude", W::Condition},
    {"excluding", W::Negation | W::Condition | W::FlagOff | W::ChangesResult},
    {"exclusive", W::Condition},
    {"exp", W::ChangesResult},
    {"expected", W::Filler},
    {"express", W::AskingVerb | W::Neutral},
    {"false", W::FlagValue},
    {"far", W::Ordinary},
    {"farthest", W::Ranking},
    {"feature", W::Neutral},
    {"features", W::Neutral},
    {"fed", W::Ordinary},
    {"feed", W::Ordinary},
    {"figure", W::DataSetNoun},
    {"final", W::Ranking | W::ChangesResult},
    {"find", W::AskingVerb | W::Stop | W::Ordinary | W::Neutral},
    {"first", W::Ranking | W::ChangesResult},
    {"fitted", W::PredictedQualifier | W::PredictedRole},
    {"following", W::DataSetNoun},
    {"for", W::PhraseEnd | W::ComplementOpener | W::ComplementSkip | W::Opening | W::Stop | W::Neutral},
    {"forecast", W::PredictedQualifier | W::PredictedRole},
    {"forecasted", W::PredictedRole},
    {"forecasts", W::PredictedRole},
    {"fraction", W::Arithmetic},
    {"from", W::PhraseEnd | W::Stop | W::Neutral | W::Direction},
    {"furthest", W::Ranking},
    {"get", W::Stop | W::Ordinary | W::Neutral},
    {"getting", W::Ordinary},
    {"give", W::AskingVerb | W::Stop | W::Ordinary | W::Neutral},
    {"given", W::PhraseEnd | W::Opening | W::DataSetNoun | W::Stop | W::Neutral | W::Direction},
    {"giving", W::Ordinary},
    {"go", W::Ordinary},
    {"going", W::Ordinary},
    {"good", W::Ordinary | W::Quality},
    {"got", W::Ordinary},
    {"gradient", W::ChangesResult},
    {"greatest", W::Ranking},
    {"group", W::DataSetNoun},
    {"had", W::PhraseEnd | W::Stop | W::Neutral},
    {"half", W::Arithmetic | W::ChangesResult},
    {"happen", W::Ordinary},
    {"happens", W::Ordinary},
    {"has", W::PhraseEnd | W::Stop | W::Neutral},
    {"have", W::PhraseEnd | W::Stop | W::Neutral},
    {"he", W::Stop},
    {"help", W::Ordinary},
    {"her", W::Stop},
    {"here", W::Opening | W::Ordinary},
    {"highest", W::Ranking},
    {"his", W::Stop},
    {"how", W::AskingVerb | W::Stop | W::QuestionWord | W::Neutral},
    {"i", W::Opening | W::Stop | W::Neutral},
    {"if", W::PhraseEnd | W::Opening | W::Stop | W::ChangesResult},
    {"ignore", W::Negation | W::Condition},
    {"ignoring", W::Negation | W::Condition},
    {"imagine", W::Opening},
    {"in", W::PhraseEnd | W::ComplementOpener | W::Opening | W::Stop | W::Neutral},
    {"include", W::FlagOn},
    {"included", W::Harmless},
    {"includes", W::FlagOn},
    {"including", W::FlagOn | W::Harmless},
    {"inclusive", W::Condition},
    {"initial", W::Ranking | W::ChangesResult},
    {"instead", W::Negation | W::Condition},
    {"into", W::PhraseEnd | W::Stop | W::Neutral},
    {"inverse", W::Arithmetic | W::ChangesResult},
    {"is", W::Filler | W::PhraseEnd | W::Opening | W::Stop | W::Neutral},
    {"isnt", W::Negation},
    {"it", W::Opening | W::Stop | W::Neutral},
    {"item", W::DataSetNoun},
    {"its", W::Filler | W::ComplementSkip | W::Stop},
    {"just", W::Stop},
    {"know", W::Ordinary | W::Neutral},
    {"label", W::ActualRole},
    {"labels", W::ActualRole},
    {"largest", W::Ranking | W::ChangesResult},
    {"last", W::Ranking | W::ChangesResult},
    {"less", W::ChangesResult},
    {"let", W::Opening | W::Stop},
    {"like", W::Ordinary},
    {"list", W::DataSetNoun},
    {"log", W::ChangesResult},
    {"longest", W::Ranking},
    {"look", W::Ordinary},
    {"lowest", W::Ranking},
    {"made", W::Ordinary},
    {"make", W::Ordinary},
    {"makes", W::Ordinary},
    {"many", W::Filler | W::Ordinary | W::ChangesResult},
    {"max", W::Ranking},
    {"maximised", W::Harmless},
    {"maximized", W::Harmless},
    {"maximum", W::Ranking | W::ChangesResult},
    {"may", W::Neutral},
    {"me", W::Stop | W::Ordinary | W::Neutral},
    {"mean", W::ChangesResult},
    {"measurement", W::DataSetNoun},
    {"might", W::HowAuxiliary | W::Neutral},
    {"min", W::Ranking},
    {"minimised", W::Harmless},
    {"minimized", W::Harmless},
    {"minimum", W::Ranking | W::ChangesResult},
    {"minus", W::Arithmetic | W::ChangesResult},
    {"more", W::ChangesResult},
    {"much", W::Filler | W::Ordinary},
    {"multiplied", W::Arithmetic},
    {"multiply", W::Arithmetic},
    {"must", W::PhraseEnd | W::Stop | W::HowAuxiliary | W::Neutral},
    {"my", W::Stop | W::Ordinary | W::Neutral},
    {"natural", W::Condition},
    {"nearest", W::Ranking},
    {"need", W::Ordinary | W::Neutral},
    {"needed", W::Filler},
    {"needs", W::Ordinary},
    {"neglect", W::Negation},
    {"neglecting", W::Negation},
    {"neither", W::Negation},
    {"never", W::Negation},
    {"new", W::Filler},
    {"no", W::Stop | W::Negation | W::FlagOff | W::FlagValue | W::ChangesResult},
    {"node", W::Neutral},
    {"nor", W::Negation},
    {"normalised", W::Condition},
    {"normalized", W::Condition},
    {"not", W::Stop | W::Negation | W::Condition | W::ChangesResult},
    {"now", W::Ordinary},
    {"number", W::DataSetNoun | W::ChangesResult},
    {"numerical", W::Filler},
    {"observation", W::DataSetNoun | W::ActualRole},
    {"observations", W::ActualRole},
    {"observed", W::ActualQualifier | W::ActualRole},
    {"obtain", W::AskingVerb | W::Stop | W::Neutral},
    {"of", W::PhraseEnd | W::ComplementOpener | W::ComplementSkip | W::Stop | W::Neutral | W::Direction},
    {"off", W::Stop},
    {"omit", W::Negation},
    {"omitting", W::Negation},
    {"on", W::PhraseEnd | W::Opening | W::Stop | W::Neutral},
    {"one", W::Harmless | W::ChangesResult},
    {"only", W::Stop | W::Condition | W::ChangesResult},
    {"onto", W::PhraseEnd},
    {"or", W::PhraseEnd | W::Stop},
    {"our", W::Stop | W::Ordinary},
    {"out", W::Stop | W::Ordinary},
    {"outcome", W::ActualRole},
    {"outcomes", W::ActualRole},
    {"over", W::PhraseEnd | W::Stop | W::Ordinary | W::Neutral},
    {"overall", W::ChangesResult},
    {"pair", W::ChangesResult},
    {"pass", W::Ordinary},
    {"passed", W::Ordinary},
    {"per", W::PhraseEnd | W::Stop | W::Condition | W::ChangesResult},
    {"percent", W::Condition | W::Arithmetic | W::ChangesResult},
    {"percentage", W::Condition | W::Arithmetic},
    {"please", W::Stop | W::Ordinary | W::Neutral},
    {"plus", W::Arithmetic | W::FlagOn | W::ChangesResult},
    {"point", W::DataSetNoun | W::Neutral},
    {"points", W::Neutral},
    {"pred", W::PredictedRole},
    {"predict", W::AskingVerb | W::Neutral},
    {"predicted", W::PredictedQualifier | W::PredictedRole},
    {"prediction", W::PredictedRole},
    {"predictions", W::PredictedRole},
    {"preds", W::PredictedRole},
    {"probabilities", W::PredictedRole},
    {"produce", W::AskingVerb | W::Neutral},
    {"product", W::Arithmetic},
    {"proportion", W::Arithmetic},
    {"prove", W::Opening},
    {"put", W::Ordinary},
    {"quick", W::Ordinary},
    {"quickly", W::Ordinary},
    {"quotient", W::Arithmetic},
    {"ranking", W::Neutral},
    {"rankings", W::Neutral},
    {"rather", W::Negation},
    {"ratio", W::Arithmetic | W::ChangesResult},
    {"reading", W::DataSetNoun},
    {"real", W::ActualRole},
    {"really", W::Ordinary},
    {"reciprocal", W::Arithmetic | W::ChangesResult},
    {"record", W::DataSetNoun},
    {"report", W::Ordinary | W::Neutral},
    {"required", W::Filler},
    {"result", W::DataSetNoun | W::Stop | W::Neutral},
    {"resulting", W::Filler},
    {"return", W::AskingVerb | W::Neutral},
    {"root", W::Arithmetic | W::ChangesResult},
    {"roughly", W::Ordinary},
    {"rounded", W::Condition},
    {"rule", W::Harmless},
    {"run", W::Ordinary | W::Neutral},
    {"running", W::Ordinary},
    {"sample", W::DataSetNoun | W::Condition | W::Neutral},
    {"samples", W::Neutral},
    {"say", W::Opening | W::Ordinary},
    {"score", W::DataSetNoun | W::PredictedRole},
    {"scores", W::PredictedRole},
    {"second", W::ChangesResult},
    {"see", W::Ordinary},
    {"sequence", W::Neutral},
    {"sequences", W::Neutral},
    {"series", W::DataSetNoun},
    {"set", W::DataSetNoun},
    {"shall", W::HowAuxiliary | W::Neutral},
    {"she", W::Stop},
    {"shortest", W::Ranking},
    {"should", W::PhraseEnd | W::Opening | W::Stop | W::Ordinary | W::HowAuxiliary | W::Neutral},
    {"shouldnt", W::Negation},
    {"show", W::Opening | W::Ordinary | W::Neutral},
    {"similar", W::Ordinary},
    {"single", W::Harmless | W::ChangesResult},
    {"smallest", W::Ranking | W::ChangesResult},
    {"so", W::Stop},
    {"some", W::Stop},
    {"someone", W::Ordinary},
    {"something", W::Ordinary},
    {"splitting", W::Harmless},
    {"square", W::Arithmetic | W::ChangesResult},
    {"squared", W::Arithmetic | W::ChangesResult},
    {"starting", W::Harmless},
    {"state", W::AskingVerb | W::Neutral},
    {"strict", W::Condition},
    {"strictly", W::Condition},
    {"subtract", W::Arithmetic},
    {"subtracting", W::Arithmetic},
    {"such", W::Stop},
    {"sum", W::ChangesResult},
    {"suppose", W::Opening | W::Stop},
    {"take", W::Ordinary},
    {"taken", W::Ordinary},
    {"taking", W::Ordinary},
    {"target", W::ActualRole},
    {"targets", W::ActualRole},
    {"tell", W::Opening | W::Ordinary | W::Neutral},
    {"test", W::Opening},
    {"than", W::PhraseEnd | W::Stop | W::ChangesResult},
    {"thanks", W::Ordinary},
    {"that", W::Filler | W::PhraseEnd | W::Opening | W::Stop},
    {"the", W::Filler | W::ComplementSkip | W::Stop | W::Article | W::Neutral},
    {"their", W::Filler | W::ComplementSkip | W::Stop},
    {"them", W::Stop},
    {"then", W::Stop | W::Neutral},
    {"there", W::Opening | W::Stop | W::Neutral},
    {"these", W::Filler | W::ComplementSkip | W::Opening | W::DataSetNoun | W::Stop},
    {"they", W::Opening | W::Stop},
    {"thing", W::Ordinary},
    {"this", W::Filler | W::ComplementSkip | W::Opening | W::Stop},
    {"tho", W::Ordinary},
    {"those", W::Opening | W::DataSetNoun | W::Stop},
    {"three", W::Opening | W::ChangesResult},
    {"through", W::PhraseEnd | W::Stop | W::Neutral},
    {"times", W::Arithmetic | W::ChangesResult},
    {"to", W::PhraseEnd | W::Stop | W::HowAuxiliary | W::Neutral},
    {"top", W::ChangesResult},
    {"total", W::Filler | W::Arithmetic | W::ChangesResult},
    {"train", W::Harmless | W::Neutral},
    {"trained", W::Harmless | W::Neutral},
    {"triple", W::Arithmetic},
    {"true", W::ActualQualifier | W::ActualRole | W::FlagValue},
    {"truth", W::ActualRole},
    {"try", W::Ordinary},
    {"turn", W::Ordinary},
    {"turns", W::Ordinary},
    {"twice", W::Arithmetic | W::ChangesResult},
    {"two", W::Opening | W::ChangesResult},
    {"unbiased", W::Condition},
    {"under", W::PhraseEnd | W::Stop},
    {"unless", W::Condition | W::ChangesResult},
    {"unweighted", W::Condition},
    {"up", W::Stop | W::Ordinary},
    {"use", W::Opening | W::Stop | W::Ordinary},
    {"used", W::Ordinary},
    {"using", W::PhraseEnd | W::Opening | W::Stop | W::Neutral},
    {"value", W::Filler | W::DataSetNoun | W::Stop | W::Neutral},
    {"values", W::Filler | W::Neutral},
    {"verify", W::Opening},
    {"versus", W::PhraseEnd},
    {"very", W::Stop},
    {"vs", W::PhraseEnd},
    {"want", W::Ordinary | W::Neutral},
    {"was", W::Filler | W::PhraseEnd | W::Stop | W::Neutral},
    {"we", W::Opening | W::Stop | W::Neutral},
    {"weighted", W::Condition},
    {"well", W::Ordinary | W::Quality},
    {"were", W::Filler | W::PhraseEnd | W::Stop | W::Neutral},
    {"what", W::AskingVerb | W::Stop | W::QuestionWord | W::Neutral},
    {"what're", W::AskingVerb | W::Neutral},
    {"what's", W::AskingVerb | W::Stop | W::Neutral},
    {"whats", W::AskingVerb | W::Stop | W::Neutral},
    {"when", W::PhraseEnd | W::Opening | W::Stop | W::Neutral},
    {"where", W::PhraseEnd | W::Stop | W::Neutral},
    {"which", W::PhraseEnd | W::AskingVerb | W::Stop | W::QuestionWord | W::Neutral},
    {"while", W::PhraseEnd},
    {"who", W::Stop},
    {"whom", W::Stop},
    {"whose", W::PhraseEnd},
    {"wide", W::Ordinary},
    {"will", W::Filler | W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary | W::Neutral},
    {"with", W::PhraseEnd | W::Opening | W::Stop | W::FlagOn | W::Neutral},
    {"within", W::PhraseEnd},
    {"without", W::Negation | W::Condition | W::FlagOff | W::ChangesResult},
    {"wont", W::Negation},
    {"word", W::Neutral},
    {"work", W::Ordinary},
    {"worst", W::Ranking | W::ChangesResult},
    {"would", W::Filler | W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary | W::Neutral},
    {"yes", W::FlagValue},
    {"yield", W::AskingVerb | W::Neutral},
    {"you", W::Opening | W::Stop | W::Neutral},
    {"your", W::Stop},
};
}  // namespace word_table

using word_table::WORD_CLASSES;

consteval bool word_classes_sorted() {
    for (std::size_t i = 1; i < std::size(WORD_CLASSES); ++i)
        if (!(WORD_CLASSES[i - 1].word < WORD_CLASSES[i].word)) return false;
    return true;
}
static_assert(word_classes_sorted());

// The number of words of the class.
consteval std::size_t class_size(std::uint32_t cls) {
    std::size_t n = 0;
    for (const WordRow& row : WORD_CLASSES) n += (row.classes & cls) != 0 ? 1 : 0;
    return n;
}

// The sizes the readers' rules count on. A word added to a class or taken from it changes its
// count here: change the number in the same commit and say in it which rule reads the word.
static_assert(class_size(WordClass::Stop) == 110, "a word of this class was added or taken out: change the count here");
static_assert(class_size(WordClass::PhraseEnd) == 55, "a word of this class was added or taken out: change the count here");
static_assert(class_size(WordClass::AskingVerb) == 20, "a word of this class was added or taken out: change the count here");
static_assert(class_size(WordClass::Opening) == 50, "a word of this class was added or taken out: change the count here");
static_assert(class_size(WordClass::DataSetNoun) == 26, "a word of this class was added or taken out: change the count here");
static_assert(class_size(WordClass::Condition) == 33, "a word of this class was added or taken out: change the count here");
static_assert(class_size(WordClass::Arithmetic) == 30, "a word of this class was added or taken out: change the count here");
static_assert(class_size(WordClass::Neutral) == 101, "a word of this class was added or taken out: change the count here");
static_assert(class_size(WordClass::Direction) == 3, "a word of this class was added or taken out: change the count here");
static_assert(class_size(WordClass::ChangesResult) == 64, "a word of this class was added or taken out: change the count here");

// The classes of a word as written (lower case); 0 for a word of no class.
constexpr std::uint32_t word_classes(std::string_view word) {
    const auto* end = std::end(WORD_CLASSES);
    const auto* at = std::lower_bound(std::begin(WORD_CLASSES), end, word,
                                      [](const WordRow& row, std::string_view w) { return row.word < w; });
    return at != end && at->word == word ? at->classes : 0;
}
constexpr bool has_class(std::string_view word, std::uint32_t cls) { return (word_classes(word) & cls) != 0; }

// The words of a class, in the table's order.
std::vector<std::string_view> words_of(std::uint32_t cls);

// Two classes that say opposite things of a word.
struct ClassConflict {
    std::uint32_t a;
    std::uint32_t b;
};
inline constexpr ClassConflict CONFLICTING_CLASSES[] = {
    {WordClass::DataSetNoun | WordClass::Stop | WordClass::Filler,
     WordClass::ActualRole | WordClass::PredictedRole | WordClass::ActualQualifier | WordClass::PredictedQualifier |
         WordClass::Condition | WordClass::Arithmetic | WordClass::Ranking},
    {WordClass::AskingVerb, WordClass::PredictedRole | WordClass::Ordinary},
    {WordClass::FlagValue, WordClass::ActualQualifier | WordClass::ActualRole},
    {WordClass::ActualRole | WordClass::ActualQualifier, WordClass::PredictedRole | WordClass::PredictedQualifier},
    {WordClass::Negation, WordClass::FlagOff},
    {WordClass::Ordinary, WordClass::Ranking},
    {WordClass::FlagOn, WordClass::PhraseEnd},
    {WordClass::Neutral, WordClass::ChangesResult},
};

// A word with conflicting classes, and how the reader decides between them.
struct DecidedWord {
    std::string_view word;
    std::string_view how;
};
inline constexpr DecidedWord DECIDED_WORDS[] = {
    {"estimate", "an asking verb where it opens the asked phrase; right before a list, the estimates' role"},
    {"excluding", "clears a yes/no input whose name follows and whose binding claims it; else a negation"},
    {"find", "opens the asked phrase; elsewhere prose that names nothing"},
    {"give", "opens the asked phrase, unless a question word and its auxiliary came first; elsewhere prose"},
    {"no", "clears a yes/no input whose name follows and whose binding claims it; else a negation"},
    {"not", "no search term; a condition noted unless the capability's data reads it"},
    {"observation", "names the data in the asked phrase; right before a list, the observed values' role"},
    {"only", "no search term; a condition noted unless the capability's data reads it"},
    {"per", "no search term; a condition noted unless the capability's data reads it"},
    {"sample", "names the data in the asked phrase; a condition (\"the sample variance\") the data must read"},
    {"score", "names the data in the asked phrase; right before a list, a noun that gives no role unless a "
              "qualifier stands right before it (\"predicted score\")"},
    {"total", "passed over before a phrase begins; inside the asked phrase, arithmetic the capability must name"},
    {"true", "a yes/no value after a flag's name or \"=\"; right before a list, the actual values' role"},
    {"with", "sets a yes/no input whose name follows; else ends a phrase"},
    {"without", "clears a yes/no input whose name follows and whose binding claims it; else a negation"},
};

}  // namespace qn
