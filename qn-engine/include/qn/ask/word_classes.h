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
        Harmless = 1u << 25,  // prose that the final check of a reading passes over unread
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
    {"a", W::Filler | W::ComplementSkip | W::Opening | W::Stop | W::Article},
    {"about", W::PhraseEnd | W::ComplementOpener | W::Stop},
    {"above", W::DataSetNoun},
    {"across", W::PhraseEnd},
    {"actual", W::ActualQualifier | W::ActualRole},
    {"actually", W::Ordinary},
    {"add", W::Arithmetic},
    {"adding", W::Arithmetic},
    {"after", W::PhraseEnd | W::Opening | W::Stop},
    {"against", W::Harmless},
    {"all", W::Stop},
    {"also", W::Stop},
    {"among", W::PhraseEnd},
    {"an", W::Filler | W::ComplementSkip | W::Opening | W::Stop | W::Article},
    {"and", W::PhraseEnd | W::Stop},
    {"answer", W::Stop},
    {"anticlockwise", W::Negation},
    {"any", W::Stop | W::Article},
    {"applied", W::Ordinary},
    {"apply", W::Ordinary},
    {"applying", W::Ordinary},
    {"approximate", W::Filler},
    {"are", W::Filler | W::PhraseEnd | W::Opening | W::Stop},
    {"arent", W::Negation},
    {"around", W::PhraseEnd | W::ComplementOpener},
    {"as", W::PhraseEnd | W::Stop},
    {"assess", W::Opening},
    {"assume", W::Opening | W::Stop},
    {"assuming", W::PhraseEnd},
    {"at", W::PhraseEnd | W::Opening | W::Stop},
    {"backpropagate", W::Harmless},
    {"bad", W::Quality},
    {"badly", W::Quality},
    {"base", W::Condition},
    {"be", W::Filler | W::PhraseEnd | W::Stop},
    {"become", W::Ordinary},
    {"becomes", W::Ordinary},
    {"been", W::Stop},
    {"before", W::PhraseEnd | W::Stop},
    {"below", W::DataSetNoun},
    {"best", W::Ranking},
    {"between", W::PhraseEnd | W::Stop},
    {"biased", W::Condition},
    {"big", W::Ordinary},
    {"biggest", W::Ranking},
    {"but", W::Condition},
    {"by", W::PhraseEnd | W::Stop},
    {"calculate", W::AskingVerb | W::Stop},
    {"can", W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary},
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
    {"compute", W::AskingVerb | W::Stop},
    {"confirm", W::Opening},
    {"consider", W::Opening | W::Stop},
    {"convolve", W::Harmless},
    {"corrected", W::Condition},
    {"corresponding", W::Filler},
    {"could", W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary},
    {"counterclockwise", W::Negation},
    {"cumulative", W::Condition},
    {"data", W::DataSetNoun},
    {"dataset", W::DataSetNoun},
    {"decide", W::Opening},
    {"determine", W::AskingVerb | W::Stop},
    {"did", W::Ordinary | W::HowAuxiliary | W::Auxiliary},
    {"difference", W::Arithmetic},
    {"divide", W::Arithmetic},
    {"divided", W::Arithmetic},
    {"do", W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary | W::Auxiliary},
    {"does", W::PhraseEnd | W::Opening | W::Stop | W::Ordinary | W::HowAuxiliary | W::Auxiliary},
    {"doesnt", W::Negation},
    {"doing", W::Ordinary},
    {"done", W::Ordinary},
    {"dont", W::Negation},
    {"double", W::Arithmetic},
    {"down", W::Stop},
    {"during", W::Stop},
    {"each", W::ComplementSkip | W::Stop},
    {"end", W::Ordinary},
    {"ends", W::Ordinary},
    {"entry", W::DataSetNoun},
    {"equal", W::Condition},
    {"equals", W::Condition},
    {"estimate", W::AskingVerb | W::PredictedRole},
    {"estimated", W::PredictedQualifier | W::PredictedRole},
    {"estimates", W::PredictedRole},
    {"evaluate", W::AskingVerb | W::Stop},
    {"exact", W::Filler},
    {"exactly", W::Ordinary},
    {"except", W::Negation | W::Condition},
    {"exclude", W::Condition},
    {"excluding", W::Negation | W::Condition | W::FlagOff},
    {"exclusive", W::Condition},
    {"expected", W::Filler},
    {"express", W::AskingVerb},
    {"false", W::FlagValue},
    {"far", W::Ordinary},
    {"farthest", W::Ranking},
    {"fed", W::Ordinary},
    {"feed", W::Ordinary},
    {"figure", W::DataSetNoun},
    {"final", W::Ranking},
    {"find", W::AskingVerb | W::Stop | W::Ordinary},
    {"first", W::Ranking},
    {"fitted", W::PredictedQualifier | W::PredictedRole},
    {"following", W::DataSetNoun},
    {"for", W::PhraseEnd | W::ComplementOpener | W::ComplementSkip | W::Opening | W::Stop},
    {"forecast", W::PredictedQualifier | W::PredictedRole},
    {"forecasted", W::PredictedRole},
    {"forecasts", W::PredictedRole},
    {"fraction", W::Arithmetic},
    {"from", W::PhraseEnd | W::Stop},
    {"furthest", W::Ranking},
    {"get", W::Stop | W::Ordinary},
    {"getting", W::Ordinary},
    {"give", W::AskingVerb | W::Stop | W::Ordinary},
    {"given", W::PhraseEnd | W::Opening | W::DataSetNoun | W::Stop},
    {"giving", W::Ordinary},
    {"go", W::Ordinary},
    {"going", W::Ordinary},
    {"good", W::Ordinary | W::Quality},
    {"got", W::Ordinary},
    {"greatest", W::Ranking},
    {"group", W::DataSetNoun},
    {"had", W::PhraseEnd | W::Stop},
    {"half", W::Arithmetic},
    {"happen", W::Ordinary},
    {"happens", W::Ordinary},
    {"has", W::PhraseEnd | W::Stop},
    {"have", W::PhraseEnd | W::Stop},
    {"he", W::Stop},
    {"help", W::Ordinary},
    {"her", W::Stop},
    {"here", W::Opening | W::Ordinary},
    {"highest", W::Ranking},
    {"his", W::Stop},
    {"how", W::AskingVerb | W::Stop | W::QuestionWord},
    {"i", W::Opening | W::Stop},
    {"if", W::PhraseEnd | W::Opening | W::Stop},
    {"ignore", W::Negation | W::Condition},
    {"ignoring", W::Negation | W::Condition},
    {"imagine", W::Opening},
    {"in", W::PhraseEnd | W::ComplementOpener | W::Opening | W::Stop},
    {"include", W::FlagOn},
    {"included", W::Harmless},
    {"includes", W::FlagOn},
    {"including", W::FlagOn | W::Harmless},
    {"inclusive", W::Condition},
    {"initial", W::Ranking},
    {"instead", W::Negation | W::Condition},
    {"into", W::PhraseEnd | W::Stop},
    {"inverse", W::Arithmetic},
    {"is", W::Filler | W::PhraseEnd | W::Opening | W::Stop},
    {"isnt", W::Negation},
    {"it", W::Opening | W::Stop},
    {"item", W::DataSetNoun},
    {"its", W::Filler | W::ComplementSkip | W::Stop},
    {"just", W::Stop},
    {"know", W::Ordinary},
    {"label", W::ActualRole},
    {"labels", W::ActualRole},
    {"largest", W::Ranking},
    {"last", W::Ranking},
    {"let", W::Opening | W::Stop},
    {"like", W::Ordinary},
    {"list", W::DataSetNoun},
    {"longest", W::Ranking},
    {"look", W::Ordinary},
    {"lowest", W::Ranking},
    {"made", W::Ordinary},
    {"make", W::Ordinary},
    {"makes", W::Ordinary},
    {"many", W::Filler | W::Ordinary},
    {"max", W::Ranking},
    {"maximised", W::Harmless},
    {"maximized", W::Harmless},
    {"maximum", W::Ranking},
    {"me", W::Stop | W::Ordinary},
    {"measurement", W::DataSetNoun},
    {"might", W::HowAuxiliary},
    {"min", W::Ranking},
    {"minimised", W::Harmless},
    {"minimized", W::Harmless},
    {"minimum", W::Ranking},
    {"minus", W::Arithmetic},
    {"much", W::Filler | W::Ordinary},
    {"multiplied", W::Arithmetic},
    {"multiply", W::Arithmetic},
    {"must", W::PhraseEnd | W::Stop | W::HowAuxiliary},
    {"my", W::Stop | W::Ordinary},
    {"natural", W::Condition},
    {"nearest", W::Ranking},
    {"need", W::Ordinary},
    {"needed", W::Filler},
    {"needs", W::Ordinary},
    {"neglect", W::Negation},
    {"neglecting", W::Negation},
    {"neither", W::Negation},
    {"never", W::Negation},
    {"new", W::Filler},
    {"no", W::Stop | W::Negation | W::FlagOff | W::FlagValue},
    {"nor", W::Negation},
    {"normalised", W::Condition},
    {"normalized", W::Condition},
    {"not", W::Stop | W::Negation | W::Condition},
    {"now", W::Ordinary},
    {"number", W::DataSetNoun},
    {"numerical", W::Filler},
    {"observation", W::DataSetNoun | W::ActualRole},
    {"observations", W::ActualRole},
    {"observed", W::ActualQualifier | W::ActualRole},
    {"obtain", W::AskingVerb | W::Stop},
    {"of", W::PhraseEnd | W::ComplementOpener | W::ComplementSkip | W::Stop},
    {"off", W::Stop},
    {"omit", W::Negation},
    {"omitting", W::Negation},
    {"on", W::PhraseEnd | W::Opening | W::Stop},
    {"one", W::Harmless},
    {"only", W::Stop | W::Condition},
    {"onto", W::PhraseEnd},
    {"or", W::PhraseEnd | W::Stop},
    {"our", W::Stop | W::Ordinary},
    {"out", W::Stop | W::Ordinary},
    {"outcome", W::ActualRole},
    {"outcomes", W::ActualRole},
    {"over", W::PhraseEnd | W::Stop | W::Ordinary},
    {"pass", W::Ordinary},
    {"passed", W::Ordinary},
    {"per", W::PhraseEnd | W::Stop | W::Condition},
    {"percent", W::Condition | W::Arithmetic},
    {"percentage", W::Condition | W::Arithmetic},
    {"please", W::Stop | W::Ordinary},
    {"plus", W::Arithmetic | W::FlagOn},
    {"point", W::DataSetNoun},
    {"pred", W::PredictedRole},
    {"predict", W::AskingVerb},
    {"predicted", W::PredictedQualifier | W::PredictedRole},
    {"prediction", W::PredictedRole},
    {"predictions", W::PredictedRole},
    {"preds", W::PredictedRole},
    {"probabilities", W::PredictedRole},
    {"produce", W::AskingVerb},
    {"product", W::Arithmetic},
    {"proportion", W::Arithmetic},
    {"prove", W::Opening},
    {"put", W::Ordinary},
    {"quick", W::Ordinary},
    {"quickly", W::Ordinary},
    {"quotient", W::Arithmetic},
    {"rather", W::Negation},
    {"ratio", W::Arithmetic},
    {"reading", W::DataSetNoun},
    {"real", W::ActualRole},
    {"really", W::Ordinary},
    {"reciprocal", W::Arithmetic},
    {"record", W::DataSetNoun},
    {"report", W::Ordinary},
    {"required", W::Filler},
    {"result", W::DataSetNoun | W::Stop},
    {"resulting", W::Filler},
    {"return", W::AskingVerb},
    {"root", W::Arithmetic},
    {"roughly", W::Ordinary},
    {"rounded", W::Condition},
    {"rule", W::Harmless},
    {"run", W::Ordinary},
    {"running", W::Ordinary},
    {"sample", W::DataSetNoun | W::Condition},
    {"say", W::Opening | W::Ordinary},
    {"score", W::DataSetNoun | W::PredictedRole},
    {"scores", W::PredictedRole},
    {"see", W::Ordinary},
    {"series", W::DataSetNoun},
    {"set", W::DataSetNoun},
    {"shall", W::HowAuxiliary},
    {"she", W::Stop},
    {"shortest", W::Ranking},
    {"should", W::PhraseEnd | W::Opening | W::Stop | W::Ordinary | W::HowAuxiliary},
    {"shouldnt", W::Negation},
    {"show", W::Opening | W::Ordinary},
    {"similar", W::Ordinary},
    {"single", W::Harmless},
    {"smallest", W::Ranking},
    {"so", W::Stop},
    {"some", W::Stop},
    {"someone", W::Ordinary},
    {"something", W::Ordinary},
    {"splitting", W::Harmless},
    {"square", W::Arithmetic},
    {"squared", W::Arithmetic},
    {"starting", W::Harmless},
    {"state", W::AskingVerb},
    {"strict", W::Condition},
    {"strictly", W::Condition},
    {"subtract", W::Arithmetic},
    {"subtracting", W::Arithmetic},
    {"such", W::Stop},
    {"suppose", W::Opening | W::Stop},
    {"take", W::Ordinary},
    {"taken", W::Ordinary},
    {"taking", W::Ordinary},
    {"target", W::ActualRole},
    {"targets", W::ActualRole},
    {"tell", W::Opening | W::Ordinary},
    {"test", W::Opening},
    {"than", W::PhraseEnd | W::Stop},
    {"thanks", W::Ordinary},
    {"that", W::Filler | W::PhraseEnd | W::Opening | W::Stop},
    {"the", W::Filler | W::ComplementSkip | W::Stop | W::Article},
    {"their", W::Filler | W::ComplementSkip | W::Stop},
    {"them", W::Stop},
    {"then", W::Stop},
    {"there", W::Opening | W::Stop},
    {"these", W::Filler | W::ComplementSkip | W::Opening | W::DataSetNoun | W::Stop},
    {"they", W::Opening | W::Stop},
    {"thing", W::Ordinary},
    {"this", W::Filler | W::ComplementSkip | W::Opening | W::Stop},
    {"tho", W::Ordinary},
    {"those", W::Opening | W::DataSetNoun | W::Stop},
    {"three", W::Opening},
    {"through", W::PhraseEnd | W::Stop},
    {"times", W::Arithmetic},
    {"to", W::PhraseEnd | W::Stop | W::HowAuxiliary},
    {"total", W::Filler | W::Arithmetic},
    {"train", W::Harmless},
    {"trained", W::Harmless},
    {"triple", W::Arithmetic},
    {"true", W::ActualQualifier | W::ActualRole | W::FlagValue},
    {"truth", W::ActualRole},
    {"try", W::Ordinary},
    {"turn", W::Ordinary},
    {"turns", W::Ordinary},
    {"twice", W::Arithmetic},
    {"two", W::Opening},
    {"unbiased", W::Condition},
    {"under", W::PhraseEnd | W::Stop},
    {"unless", W::Condition},
    {"unweighted", W::Condition},
    {"up", W::Stop | W::Ordinary},
    {"use", W::Opening | W::Stop | W::Ordinary},
    {"used", W::Ordinary},
    {"using", W::PhraseEnd | W::Opening | W::Stop},
    {"value", W::Filler | W::DataSetNoun | W::Stop},
    {"values", W::Filler},
    {"verify", W::Opening},
    {"versus", W::PhraseEnd},
    {"very", W::Stop},
    {"vs", W::PhraseEnd},
    {"want", W::Ordinary},
    {"was", W::Filler | W::PhraseEnd | W::Stop},
    {"we", W::Opening | W::Stop},
    {"weighted", W::Condition},
    {"well", W::Ordinary | W::Quality},
    {"were", W::Filler | W::PhraseEnd | W::Stop},
    {"what", W::AskingVerb | W::Stop | W::QuestionWord},
    {"what're", W::AskingVerb},
    {"what's", W::AskingVerb | W::Stop},
    {"whats", W::AskingVerb | W::Stop},
    {"when", W::PhraseEnd | W::Opening | W::Stop},
    {"where", W::PhraseEnd | W::Stop},
    {"which", W::PhraseEnd | W::AskingVerb | W::Stop | W::QuestionWord},
    {"while", W::PhraseEnd},
    {"who", W::Stop},
    {"whom", W::Stop},
    {"whose", W::PhraseEnd},
    {"wide", W::Ordinary},
    {"will", W::Filler | W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary},
    {"with", W::PhraseEnd | W::Opening | W::Stop | W::FlagOn},
    {"within", W::PhraseEnd},
    {"without", W::Negation | W::Condition | W::FlagOff},
    {"wont", W::Negation},
    {"work", W::Ordinary},
    {"worst", W::Ranking},
    {"would", W::Filler | W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary},
    {"yes", W::FlagValue},
    {"yield", W::AskingVerb},
    {"you", W::Opening | W::Stop},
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

// The sizes the readers' rules count on.
static_assert(class_size(WordClass::Stop) == 110);
static_assert(class_size(WordClass::PhraseEnd) == 55);
static_assert(class_size(WordClass::AskingVerb) == 20);
static_assert(class_size(WordClass::Opening) == 50);
static_assert(class_size(WordClass::DataSetNoun) == 26);
static_assert(class_size(WordClass::Condition) == 33);
static_assert(class_size(WordClass::Arithmetic) == 30);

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
