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

// The classes of a word, a bit each: more classes than one 64-bit word holds.
struct WordClasses {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    static constexpr WordClasses bit(int n) {
        return n < 64 ? WordClasses{1ull << n, 0} : WordClasses{0, 1ull << (n - 64)};
    }
    constexpr bool any() const { return (low | high) != 0; }
    friend constexpr WordClasses operator|(WordClasses a, WordClasses b) { return {a.low | b.low, a.high | b.high}; }
    friend constexpr WordClasses operator&(WordClasses a, WordClasses b) { return {a.low & b.low, a.high & b.high}; }
    friend constexpr bool operator==(WordClasses, WordClasses) = default;
};

struct WordClass {
    using C = WordClasses;
    static constexpr C Filler = C::bit(0);  // passed over before the first word of a phrase
    static constexpr C PhraseEnd = C::bit(1);  // ends a phrase once it has begun
    static constexpr C ComplementOpener = C::bit(2);  // a phrase ended by it goes on with its complement ("the mean of these values")
    static constexpr C ComplementSkip = C::bit(3);  // passed over inside a complement
    static constexpr C AskingVerb = C::bit(4);  // opens the phrase that names the asked quantity
    static constexpr C Opening = C::bit(5);  // first word of a question that asks for no quantity unless an asking verb follows
    static constexpr C DataSetNoun = C::bit(6);  // names a data set or its parts rather than a result
    static constexpr C Stop = C::bit(7);  // never a search term
    static constexpr C Ordinary = C::bit(8);  // everyday prose that asks for nothing; never a superlative or a result's name
    static constexpr C Negation = C::bit(9);  // negates what follows
    static constexpr C Condition = C::bit(10);  // states a condition or a variant, read only when the capability's data says it
    static constexpr C Arithmetic = C::bit(11);  // asks for arithmetic on quantities, which no single capability answers
    static constexpr C Ranking = C::bit(12);  // a superlative or ordinal that singles out one item
    static constexpr C HowAuxiliary = C::bit(13);  // after "how", asks what to do rather than for a result
    static constexpr C Quality = C::bit(14);  // after "how", says a quality is judged ("how good")
    static constexpr C ActualQualifier = C::bit(15);  // says surely that a list holds the actual values
    static constexpr C PredictedQualifier = C::bit(16);  // says surely that a list holds the predicted values
    static constexpr C ActualRole = C::bit(17);  // gives a list the role of the actual values
    static constexpr C PredictedRole = C::bit(18);  // gives a list the role of the predicted values
    static constexpr C FlagOn = C::bit(19);  // before a yes/no input's name, sets it
    static constexpr C FlagOff = C::bit(20);  // before a yes/no input's name, clears it
    static constexpr C Article = C::bit(21);  // may stand between a flag word and the name
    static constexpr C FlagValue = C::bit(22);  // a yes/no input's value as written
    static constexpr C QuestionWord = C::bit(23);  // opens a question whose asked result may stand before its auxiliary
    static constexpr C Auxiliary = C::bit(24);  // after a question word, ends the asked result ("what bias does ... give")
    static constexpr C Harmless = C::bit(25);  // prose that the binder passes over when it reads the asked phrase
    // Changes no result: read by the final check wherever it stands (articles, question words,
    // auxiliaries, asking verbs, first-person filler, linking words, neutral data nouns).
    static constexpr C Neutral = C::bit(26);
    // Changes a result (a quantifier, selector, number word, operator, negation, condition,
    // comparison or count): read only inside a run a claim reads, or by a claim of its own.
    static constexpr C ChangesResult = C::bit(27);
    // Says the order of a result's two arguments ("of q from p", "X given Y"), read by the
    // rule that chooses between the outputs taking them in either order.
    static constexpr C Direction = C::bit(28);
    static constexpr C ListJoiner = C::bit(29);  // joins the last of listed values, names or results ("a, b and c")
    static constexpr C ChoiceJoiner = C::bit(30);  // joins alternatives ("a or b")
    static constexpr C Sequel = C::bit(31);  // after the values, joins a second result ("then its derivative")
    static constexpr C BeforeStep = C::bit(32);  // the state before an update ("the loss before the step")
    static constexpr C AfterStep = C::bit(33);  // the state after an update ("after one Adam step")
    static constexpr C HowWord = C::bit(34);  // opens "how many" or "how good ... by"
    static constexpr C HowMany = C::bit(35);  // after "how", asks for a count
    static constexpr C CountNoun = C::bit(36);  // asks for a count before "of" ("number of parameters")
    static constexpr C OfLead = C::bit(37);  // leads to what a result is of
    static constexpr C OwnerLead = C::bit(38);  // leads to the items a result belongs to ("of", "for", "in" each sample)
    static constexpr C UnitLead = C::bit(39);  // leads to a unit or a declared value ("in %", "in bits")
    static constexpr C Each = C::bit(40);  // one value for each item ("each", "every")
    static constexpr C TrailJoiner = C::bit(41);  // ends the words read after a number ("20 % of the samples and ...")
    static constexpr C Per = C::bit(42);  // one value per item
    static constexpr C AxisDeterminer = C::bit(43);  // before an axis noun, takes its items together ("the samples", "all features")
    static constexpr C AlongAxis = C::bit(44);  // along an axis ("over the rows", "across the features")
    static constexpr C SampleAxis = C::bit(45);  // names the samples' axis
    static constexpr C FeatureAxis = C::bit(46);  // names the features' axis
    static constexpr C PercentWord = C::bit(47);  // written for "%" after a value
    static constexpr C PercentName = C::bit(48);  // says a result is given in percent
    static constexpr C MethodLead = C::bit(49);  // says how a result is computed ("using the median")
    static constexpr C PairJoiner = C::bit(50);  // between the two values of a pair ("[1, 2] vs [2, 1]")
    static constexpr C Supposition = C::bit(51);  // right before a label holding its value, changes nothing ("if TP = 20", "if TP 50")
    static constexpr C Single = C::bit(52);  // one of a thing, a word of its own in a name ("one training epoch")
    static constexpr C FlagOnAfter = C::bit(53);  // after a yes/no input's name, its noun, "=" or ":", sets it ("bias on", "causal mask enabled")
    static constexpr C FlagOffAfter = C::bit(54);  // after a yes/no input's name, its noun, "=" or ":", clears it ("bias = off")
    static constexpr C YesValue = C::bit(55);  // a yes/no input's value that sets it
    static constexpr C Copula = C::bit(56);  // between a label and its value ("the labels are [...]")
    static constexpr C ListCopula = C::bit(57);  // before the values of one label listed ("the lists are [...] and [...]")
    static constexpr C By = C::bit(58);  // gives the second side of a shape ("3 by 3") or the measure judged ("how good by R^2")
    static constexpr C Top = C::bit(59);  // writes a top-k count's label ("top-5")
    static constexpr C ValueLead = C::bit(60);  // leads from an asked result to what it is computed for ("at z = 0")
    static constexpr C Selector = C::bit(61);  // selects one value of several ("the first", "the largest")
    static constexpr C RoleNoun = C::bit(62);  // says a list's role by itself ("preds [...] vs targets [...]")
    static constexpr C RunJoiner = C::bit(63);  // only lists or joins two named results ("precision and recall", "as well as")
    static constexpr C Reversal = C::bit(64);  // before "order", asks for the values the other way round ("in reverse order")
    static constexpr C OrderNoun = C::bit(65);  // the order values are taken in ("in reverse order")
    static constexpr C Source = C::bit(66);  // where a direction starts ("from output to input", "of q from p")
    static constexpr C Destination = C::bit(67);  // where a direction ends ("from output to input")
    static constexpr C PairLead = C::bit(68);  // leads to the two arguments of a result ("of q and p", "between x and y")
    static constexpr C FirstPerson = C::bit(69);  // the asker, before a wanting verb ("I need ...")
    static constexpr C Wanting = C::bit(70);  // after "I", asks for what follows ("I need the ...", "I want ...")
    static constexpr C NotPlural = C::bit(71);  // ends in "s" yet is no plural, kept as written ("3 times")
    static constexpr C NegationPrefix = C::bit(72);  // negates the word joined after it by a hyphen ("non-negative")
    static constexpr C PointLead = C::bit(73);  // between a name and the one value it is taken at ("the sigmoid at 0")
    static constexpr C AddsResult = C::bit(74);  // after the values, adds a result to the one asked ("including the biases", "plus", "biases included")
    static constexpr C Conditioned = C::bit(75);  // between a result's argument and its condition ("X given Y")
    static constexpr C Interrogative = C::bit(76);  // asks by itself, so a phrase naming only the capability asks its result ("what is the softmax")
    static constexpr C NoResultNoun = C::bit(77);  // a noun that names no result when it heads the asked phrase ("the new state")
    static constexpr C Starting = C::bit(78);  // with a lead word ("from") before a label holding its value, changes nothing ("starting from C [...]")
    static constexpr C GeneralQuantity = C::bit(79);  // a quantity many computations give ("mse", "loss"): a piece of a longer name asks for nothing
    static constexpr C Bound = C::bit(81);  // before a number, says a bound, not a value ("under 100", "at most 5")
    static constexpr C FlagVerb = C::bit(80);  // passed over before a word after a yes/no input's name that sets or clears it ("bias turned off")
    static constexpr C NameJoiner = C::bit(82);  // joins listed names, the one joiner table of names lists and role phrases ("y_true and then y_pred")
};

struct WordRow {
    std::string_view word;
    WordClasses classes;
};

namespace word_table {
using W = WordClass;
// Sorted by bytes, each word once.
inline constexpr WordRow WORD_CLASSES[] = {
    {"a", W::Filler | W::ComplementSkip | W::Opening | W::Stop | W::Article | W::Neutral | W::RunJoiner},
    {"about", W::PhraseEnd | W::ComplementOpener | W::Stop},
    {"above", W::DataSetNoun | W::ChangesResult},
    {"accuracy", W::GeneralQuantity},
    {"across", W::PhraseEnd | W::AlongAxis},
    {"actual", W::ActualQualifier | W::ActualRole},
    {"actually", W::Ordinary},
    {"actuals", W::ActualRole | W::RoleNoun},
    {"add", W::Arithmetic},
    {"adding", W::Arithmetic},
    {"after", W::PhraseEnd | W::Opening | W::Stop | W::AfterStep},
    {"against", W::Harmless | W::Neutral | W::Source},
    {"all", W::Stop | W::ChangesResult | W::AxisDeterminer},
    {"also", W::Stop | W::RunJoiner},
    {"am", W::Neutral},
    {"among", W::PhraseEnd},
    {"an", W::Filler | W::ComplementSkip | W::Opening | W::Stop | W::Article | W::Neutral | W::RunJoiner},
    {"and", W::PhraseEnd | W::Stop | W::Neutral | W::ListJoiner | W::RunJoiner | W::TrailJoiner | W::NameJoiner},
    {"answer", W::Stop},
    {"anticlockwise", W::Negation},
    {"any", W::Stop | W::Article | W::ChangesResult},
    {"applied", W::Ordinary},
    {"apply", W::Filler | W::Ordinary | W::Neutral},
    {"applying", W::Ordinary},
    {"approximate", W::Filler},
    {"are", W::Filler | W::PhraseEnd | W::Opening | W::Stop | W::Neutral | W::Copula | W::ListCopula},
    {"arent", W::Negation},
    {"around", W::PhraseEnd | W::ComplementOpener},
    {"as", W::PhraseEnd | W::Stop | W::RunJoiner},
    {"assess", W::Opening},
    {"assume", W::Opening | W::Stop},
    {"assuming", W::PhraseEnd},
    {"at", W::PhraseEnd | W::Opening | W::Stop | W::Neutral | W::ValueLead | W::PointLead},
    {"average", W::ChangesResult},
    {"backpropagate", W::Harmless},
    {"bad", W::Quality},
    {"badly", W::Quality},
    {"base", W::Condition},
    {"be", W::Filler | W::PhraseEnd | W::Stop | W::Neutral},
    {"become", W::Ordinary},
    {"becomes", W::Ordinary},
    {"been", W::Stop | W::Neutral},
    {"before", W::PhraseEnd | W::Stop | W::BeforeStep},
    {"below", W::DataSetNoun | W::ChangesResult},
    {"best", W::Ranking | W::ChangesResult | W::Selector},
    {"between", W::PhraseEnd | W::Stop | W::Neutral | W::PairLead},
    {"biased", W::Condition},
    {"big", W::Ordinary},
    {"biggest", W::Ranking},
    {"both", W::ChangesResult},
    {"bottom", W::ChangesResult | W::Selector},
    {"but", W::Condition},
    {"by", W::PhraseEnd | W::Stop | W::By},
    {"calculate", W::AskingVerb | W::Stop | W::Neutral},
    {"can", W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary | W::Neutral},
    {"cannot", W::Negation},
    {"cant", W::Negation},
    {"check", W::Opening},
    {"clipped", W::Condition},
    {"clockwise", W::Negation},
    {"closest", W::Ranking},
    {"collection", W::DataSetNoun},
    {"column", W::FeatureAxis},
    {"columns", W::FeatureAxis},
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
    {"count", W::ChangesResult | W::CountNoun},
    {"counterclockwise", W::Negation},
    {"cubed", W::ChangesResult},
    {"cumulative", W::Condition},
    {"data", W::DataSetNoun | W::Neutral | W::NoResultNoun},
    {"dataset", W::DataSetNoun},
    {"decide", W::Opening},
    {"derivative", W::ChangesResult},
    {"determine", W::AskingVerb | W::Stop | W::Neutral},
    {"did", W::Ordinary | W::HowAuxiliary | W::Auxiliary | W::Neutral},
    {"difference", W::Arithmetic | W::ChangesResult},
    {"disabled", W::FlagOff | W::FlagOffAfter},
    {"distribution", W::Neutral},
    {"divide", W::Arithmetic},
    {"divided", W::Arithmetic},
    {"do", W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary | W::Auxiliary | W::Neutral},
    {"document", W::Neutral | W::NoResultNoun},
    {"does", W::PhraseEnd | W::Opening | W::Stop | W::Ordinary | W::HowAuxiliary | W::Auxiliary | W::Neutral},
    {"doesnt", W::Negation},
    {"doing", W::Ordinary},
    {"done", W::Ordinary},
    {"dont", W::Negation},
    {"double", W::Arithmetic | W::ChangesResult},
    {"down", W::Stop},
    {"during", W::Stop},
    {"each", W::ComplementSkip | W::Stop | W::ChangesResult | W::Each},
    {"enabled", W::FlagOn | W::FlagOnAfter},
    {"end", W::Ordinary},
    {"ends", W::Ordinary},
    {"entry", W::DataSetNoun},
    {"equal", W::Condition},
    {"equals", W::Condition},
    {"error", W::GeneralQuantity},
    {"estimate", W::AskingVerb | W::PredictedRole | W::Neutral},
    {"estimated", W::PredictedQualifier | W::PredictedRole},
    {"estimates", W::PredictedRole | W::RoleNoun},
    {"evaluate", W::AskingVerb | W::Stop | W::Neutral},
    {"every", W::ChangesResult | W::Each},
    {"exact", W::Filler},
    {"exactly", W::Ordinary},
    {"except", W::Negation | W::Condition | W::ChangesResult},
    {"exclude", W::Condition},
    {"excluded", W::FlagOffAfter},
    {"excluding", W::Negation | W::Condition | W::FlagOff | W::ChangesResult},
    {"exclusive", W::Condition},
    {"exp", W::ChangesResult},
    {"expected", W::Filler},
    {"express", W::AskingVerb | W::Neutral},
    {"false", W::FlagValue},
    {"far", W::Ordinary},
    {"farthest", W::Ranking},
    {"feature", W::Neutral | W::FeatureAxis},
    {"features", W::Neutral | W::FeatureAxis},
    {"fed", W::Ordinary},
    {"feed", W::Ordinary},
    {"figure", W::DataSetNoun},
    {"final", W::Ranking | W::ChangesResult | W::Selector},
    {"find", W::AskingVerb | W::Stop | W::Ordinary | W::Neutral},
    {"first", W::Ranking | W::ChangesResult | W::Selector},
    {"fitted", W::PredictedQualifier | W::PredictedRole},
    {"following", W::DataSetNoun},
    {"for", W::PhraseEnd | W::ComplementOpener | W::ComplementSkip | W::Opening | W::Stop | W::Neutral | W::OwnerLead | W::ValueLead},
    {"forecast", W::PredictedQualifier | W::PredictedRole},
    {"forecasted", W::PredictedRole},
    {"forecasts", W::PredictedRole | W::RoleNoun},
    {"fraction", W::Arithmetic},
    {"from", W::PhraseEnd | W::Stop | W::Neutral | W::ValueLead | W::Direction | W::Source},
    {"furthest", W::Ranking},
    {"get", W::Stop | W::Ordinary | W::Neutral},
    {"getting", W::Ordinary},
    {"give", W::AskingVerb | W::Stop | W::Ordinary | W::Neutral},
    {"given", W::PhraseEnd | W::Opening | W::DataSetNoun | W::Stop | W::Neutral | W::ValueLead | W::Direction | W::Conditioned},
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
    {"how", W::AskingVerb | W::Stop | W::QuestionWord | W::Neutral | W::HowWord | W::Interrogative},
    {"i", W::Opening | W::Stop | W::Neutral | W::FirstPerson},
    {"if", W::PhraseEnd | W::Opening | W::Stop | W::ChangesResult | W::Supposition},
    {"ignore", W::Negation | W::Condition},
    {"ignoring", W::Negation | W::Condition},
    {"imagine", W::Opening},
    {"in", W::PhraseEnd | W::ComplementOpener | W::Opening | W::Stop | W::Neutral | W::OwnerLead | W::UnitLead | W::ValueLead},
    {"include", W::FlagOn | W::AddsResult},
    {"included", W::Harmless | W::FlagOnAfter | W::AddsResult},
    {"includes", W::FlagOn | W::AddsResult},
    {"including", W::FlagOn | W::AddsResult},
    {"inclusive", W::Condition},
    {"initial", W::Ranking | W::ChangesResult | W::Selector},
    {"instead", W::Negation | W::Condition},
    {"into", W::PhraseEnd | W::Stop | W::Neutral},
    {"inverse", W::Arithmetic | W::ChangesResult},
    {"is", W::Filler | W::PhraseEnd | W::Opening | W::Stop | W::Neutral | W::Copula},
    {"isnt", W::Negation},
    {"it", W::Opening | W::Stop | W::Neutral},
    {"item", W::DataSetNoun},
    {"its", W::Filler | W::ComplementSkip | W::Stop | W::RunJoiner},
    {"just", W::Stop},
    {"know", W::Ordinary | W::Neutral},
    {"label", W::ActualRole},
    {"labels", W::ActualRole},
    {"largest", W::Ranking | W::ChangesResult | W::Selector},
    {"last", W::Ranking | W::ChangesResult | W::Selector},
    {"least", W::Bound},
    {"less", W::ChangesResult},
    {"let", W::Opening | W::Stop},
    {"like", W::Ordinary},
    {"list", W::DataSetNoun},
    {"log", W::ChangesResult},
    {"longest", W::Ranking},
    {"look", W::Ordinary},
    {"loss", W::GeneralQuantity},
    {"lowest", W::Ranking},
    {"made", W::Ordinary},
    {"make", W::Ordinary},
    {"makes", W::Ordinary},
    {"many", W::Filler | W::Ordinary | W::ChangesResult | W::HowMany},
    {"max", W::Ranking},
    {"maximised", W::Harmless},
    {"maximized", W::Harmless},
    {"maximum", W::Ranking | W::ChangesResult | W::Selector},
    {"may", W::Neutral},
    {"me", W::Stop | W::Ordinary | W::Neutral},
    {"mean", W::ChangesResult | W::GeneralQuantity},
    {"measurement", W::DataSetNoun},
    {"might", W::HowAuxiliary | W::Neutral},
    {"min", W::Ranking},
    {"minimised", W::Harmless},
    {"minimized", W::Harmless},
    {"minimum", W::Ranking | W::ChangesResult | W::Selector},
    {"minus", W::Arithmetic | W::ChangesResult},
    {"more", W::ChangesResult},
    {"most", W::Bound},
    {"mse", W::GeneralQuantity},
    {"much", W::Filler | W::Ordinary},
    {"multiplied", W::Arithmetic},
    {"multiply", W::Arithmetic},
    {"must", W::PhraseEnd | W::Stop | W::HowAuxiliary | W::Neutral},
    {"my", W::Stop | W::Ordinary | W::Neutral},
    {"natural", W::Condition},
    {"nearest", W::Ranking},
    {"need", W::Ordinary | W::Neutral | W::Wanting},
    {"needed", W::Filler},
    {"needs", W::Ordinary},
    {"neglect", W::Negation},
    {"neglecting", W::Negation},
    {"neither", W::Negation},
    {"never", W::Negation},
    {"new", W::Filler},
    {"no", W::Stop | W::Negation | W::FlagOff | W::FlagValue | W::ChangesResult},
    {"node", W::Neutral | W::NoResultNoun},
    {"non", W::NegationPrefix},
    {"nor", W::Negation},
    {"normalised", W::Condition},
    {"normalized", W::Condition},
    {"not", W::Stop | W::Negation | W::Condition | W::ChangesResult},
    {"now", W::Ordinary},
    {"number", W::DataSetNoun | W::ChangesResult | W::CountNoun},
    {"numerical", W::Filler},
    {"observation", W::DataSetNoun | W::ActualRole},
    {"observations", W::ActualRole},
    {"observed", W::ActualQualifier | W::ActualRole},
    {"obtain", W::AskingVerb | W::Stop | W::Neutral},
    {"of", W::PhraseEnd | W::ComplementOpener | W::ComplementSkip | W::Stop | W::Neutral | W::OfLead | W::OwnerLead | W::ValueLead | W::Direction | W::PairLead},
    {"off", W::Stop | W::FlagOffAfter},
    {"omit", W::Negation},
    {"omitting", W::Negation},
    {"on", W::PhraseEnd | W::Opening | W::Stop | W::Neutral | W::ValueLead | W::FlagOnAfter},
    {"one", W::Harmless | W::ChangesResult | W::Single},
    {"only", W::Stop | W::Condition | W::ChangesResult},
    {"onto", W::PhraseEnd},
    {"or", W::PhraseEnd | W::Stop | W::ChoiceJoiner | W::RunJoiner | W::TrailJoiner},
    {"order", W::OrderNoun},
    {"our", W::Stop | W::Ordinary},
    {"out", W::Stop | W::Ordinary},
    {"outcome", W::ActualRole},
    {"outcomes", W::ActualRole},
    {"over", W::PhraseEnd | W::Stop | W::Ordinary | W::Neutral | W::AlongAxis},
    {"overall", W::ChangesResult},
    {"pair", W::ChangesResult},
    {"pass", W::Ordinary},
    {"passed", W::Ordinary},
    {"per", W::PhraseEnd | W::Stop | W::Condition | W::ChangesResult | W::Per},
    {"percent", W::Condition | W::Arithmetic | W::ChangesResult | W::PercentWord | W::PercentName},
    {"percentage", W::Condition | W::Arithmetic | W::PercentName},
    {"please", W::Stop | W::Ordinary | W::Neutral},
    {"plus", W::Arithmetic | W::FlagOn | W::ChangesResult | W::RunJoiner | W::AddsResult},
    {"point", W::DataSetNoun | W::Neutral | W::NoResultNoun},
    {"points", W::Neutral | W::NoResultNoun},
    {"pred", W::PredictedRole | W::RoleNoun},
    {"predict", W::AskingVerb | W::Neutral},
    {"predicted", W::PredictedQualifier | W::PredictedRole},
    {"prediction", W::PredictedRole | W::RoleNoun},
    {"predictions", W::PredictedRole | W::RoleNoun},
    {"preds", W::PredictedRole | W::RoleNoun},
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
    {"reverse", W::Reversal},
    {"reversed", W::Reversal},
    {"root", W::Arithmetic | W::ChangesResult},
    {"roughly", W::Ordinary},
    {"rounded", W::Condition},
    {"row", W::SampleAxis},
    {"rows", W::SampleAxis},
    {"rule", W::Harmless},
    {"run", W::Ordinary | W::Neutral},
    {"running", W::Ordinary},
    {"sample", W::DataSetNoun | W::Condition | W::Neutral | W::SampleAxis},
    {"samples", W::Neutral | W::SampleAxis},
    {"say", W::Opening | W::Ordinary},
    {"score", W::DataSetNoun | W::PredictedRole | W::GeneralQuantity},
    {"scores", W::PredictedRole},
    {"second", W::ChangesResult | W::Selector},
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
    {"single", W::Harmless | W::ChangesResult | W::Single},
    {"smallest", W::Ranking | W::ChangesResult | W::Selector},
    {"so", W::Stop},
    {"some", W::Stop},
    {"someone", W::Ordinary},
    {"something", W::Ordinary},
    {"splitting", W::Harmless},
    {"square", W::Arithmetic | W::ChangesResult},
    {"squared", W::Arithmetic | W::ChangesResult},
    {"starting", W::Harmless | W::Starting},
    {"state", W::AskingVerb | W::Neutral | W::NoResultNoun},
    {"strict", W::Condition},
    {"strictly", W::Condition},
    {"subtract", W::Arithmetic},
    {"subtracting", W::Arithmetic},
    {"such", W::Stop},
    {"sum", W::ChangesResult},
    {"suppose", W::Opening | W::Stop},
    {"switched", W::FlagVerb},
    {"take", W::Ordinary},
    {"taken", W::Ordinary},
    {"taking", W::Ordinary},
    {"target", W::ActualRole | W::RoleNoun},
    {"targets", W::ActualRole | W::RoleNoun},
    {"tell", W::Opening | W::Ordinary | W::Neutral},
    {"test", W::Opening},
    {"than", W::PhraseEnd | W::Stop | W::ChangesResult},
    {"thanks", W::Ordinary},
    {"that", W::Filler | W::PhraseEnd | W::Opening | W::Stop},
    {"the", W::Filler | W::ComplementSkip | W::Stop | W::Article | W::Neutral | W::AxisDeterminer | W::RunJoiner},
    {"their", W::Filler | W::ComplementSkip | W::Stop},
    {"them", W::Stop},
    {"then", W::Stop | W::Neutral | W::Sequel | W::RunJoiner | W::NameJoiner},
    {"there", W::Opening | W::Stop | W::Neutral},
    {"these", W::Filler | W::ComplementSkip | W::Opening | W::DataSetNoun | W::Stop},
    {"they", W::Opening | W::Stop},
    {"thing", W::Ordinary},
    {"this", W::Filler | W::ComplementSkip | W::Opening | W::Stop},
    {"tho", W::Ordinary},
    {"those", W::Opening | W::DataSetNoun | W::Stop},
    {"three", W::Opening | W::ChangesResult},
    {"through", W::PhraseEnd | W::Stop | W::Neutral},
    {"times", W::Arithmetic | W::ChangesResult | W::NotPlural},
    {"to", W::PhraseEnd | W::Stop | W::HowAuxiliary | W::Neutral | W::Destination},
    {"together", W::RunJoiner},
    {"top", W::ChangesResult | W::Top | W::Selector},
    {"total", W::Filler | W::Arithmetic | W::ChangesResult},
    {"train", W::Harmless | W::Neutral},
    {"trained", W::Harmless | W::Neutral},
    {"triple", W::Arithmetic},
    {"true", W::ActualQualifier | W::ActualRole | W::FlagValue | W::YesValue},
    {"truth", W::ActualRole | W::RoleNoun},
    {"try", W::Ordinary},
    {"turn", W::Ordinary},
    {"turned", W::FlagVerb},
    {"turns", W::Ordinary},
    {"twice", W::Arithmetic | W::ChangesResult},
    {"two", W::Opening | W::ChangesResult},
    {"unbiased", W::Condition},
    {"under", W::PhraseEnd | W::Stop | W::Bound},
    {"unless", W::Condition | W::ChangesResult},
    {"unweighted", W::Condition},
    {"up", W::Stop | W::Ordinary},
    {"use", W::Opening | W::Stop | W::Ordinary},
    {"used", W::Ordinary},
    {"using", W::PhraseEnd | W::Opening | W::Stop | W::Neutral | W::MethodLead | W::ValueLead},
    {"value", W::Filler | W::DataSetNoun | W::Stop | W::Neutral},
    {"values", W::Filler | W::Neutral},
    {"variance", W::GeneralQuantity},
    {"verify", W::Opening},
    {"versus", W::PhraseEnd | W::PairJoiner | W::RunJoiner},
    {"very", W::Stop},
    {"via", W::MethodLead},
    {"vs", W::PhraseEnd | W::PairJoiner | W::RunJoiner},
    {"want", W::Ordinary | W::Neutral | W::Wanting},
    {"was", W::Filler | W::PhraseEnd | W::Stop | W::Neutral},
    {"we", W::Opening | W::Stop | W::Neutral},
    {"weighted", W::Condition},
    {"weights", W::GeneralQuantity},
    {"well", W::Ordinary | W::Quality | W::RunJoiner},
    {"were", W::Filler | W::PhraseEnd | W::Stop | W::Neutral},
    {"what", W::AskingVerb | W::Stop | W::QuestionWord | W::Neutral | W::Interrogative},
    {"what're", W::AskingVerb | W::Neutral | W::Interrogative},
    {"what's", W::AskingVerb | W::Stop | W::Neutral | W::Interrogative},
    {"whats", W::AskingVerb | W::Stop | W::Neutral | W::Interrogative},
    {"when", W::PhraseEnd | W::Opening | W::Stop | W::Neutral | W::ValueLead},
    {"where", W::PhraseEnd | W::Stop | W::Neutral},
    {"which", W::PhraseEnd | W::AskingVerb | W::Stop | W::QuestionWord | W::Neutral | W::Interrogative},
    {"while", W::PhraseEnd},
    {"who", W::Stop},
    {"whom", W::Stop},
    {"whose", W::PhraseEnd},
    {"wide", W::Ordinary},
    {"will", W::Filler | W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary | W::Neutral},
    {"with", W::PhraseEnd | W::Opening | W::Stop | W::FlagOn | W::Neutral | W::ValueLead | W::RunJoiner | W::TrailJoiner},
    {"within", W::PhraseEnd},
    {"without", W::Negation | W::Condition | W::FlagOff | W::ChangesResult},
    {"wont", W::Negation},
    {"word", W::Neutral},
    {"work", W::Ordinary},
    {"worst", W::Ranking | W::ChangesResult | W::Selector},
    {"would", W::Filler | W::PhraseEnd | W::Opening | W::Stop | W::HowAuxiliary | W::Neutral},
    {"yes", W::FlagValue | W::YesValue},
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
consteval std::size_t class_size(WordClasses cls) {
    std::size_t n = 0;
    for (const WordRow& row : WORD_CLASSES) n += (row.classes & cls).any() ? 1 : 0;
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

// The classes of a word as written (lower case); none for a word of no class.
constexpr WordClasses word_classes(std::string_view word) {
    const auto* end = std::end(WORD_CLASSES);
    const auto* at = std::lower_bound(std::begin(WORD_CLASSES), end, word,
                                      [](const WordRow& row, std::string_view w) { return row.word < w; });
    return at != end && at->word == word ? at->classes : WordClasses{};
}
constexpr bool has_class(std::string_view word, WordClasses cls) { return (word_classes(word) & cls).any(); }

// The words of a class, in the table's order.
std::vector<std::string_view> words_of(WordClasses cls);

// Two classes that say opposite things of a word.
struct ClassConflict {
    WordClasses a;
    WordClasses b;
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
    {"with", "sets a yes/no input whose name follows, unless a value after the name says it (\"with the bias off\"); "
             "else ends a phrase"},
    {"without", "clears a yes/no input whose name follows and whose binding claims it; else a negation"},
};

}  // namespace qn
