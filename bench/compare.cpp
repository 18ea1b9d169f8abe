// hexrace_compare: the race's converters against the calls a user would make instead, the
// validated parser among them, with Google Benchmark: on the race's input, on each length, on
// mixed corpora, one conversion waiting for the one before, the user's own texts (--corpus FILE),
// and buffers of many numbers in bulk. Every result is checked against std::from_chars first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_codecs.h"
#include "contestants.h"
#include "corpus.h"

// Google Benchmark's own choice of console options from its flags (colour, tabular counters),
// which its library exports though its header does not declare it.
namespace benchmark::internal {
ConsoleReporter::OutputOptions GetOutputOptions(bool force_no_color);
}  // namespace benchmark::internal

namespace hexrace::bench {
namespace {

constexpr const char* kFloor = "(loop and call only)";

// One conversion per iteration, so Google Benchmark's time column is the time of one conversion.
// The texts of a corpus follow one another independently: conversions may overlap.
template <typename Function>
void time_calls(benchmark::State& state, const Corpus* corpus, Function* convert) {
    const std::vector<Text>& texts = corpus->texts;
    const std::size_t last = texts.size() - 1;
    std::size_t next = 0;
    for (auto _ : state) {
        const Text& text = texts[next];
        next = (next + 1) & last;
        benchmark::DoNotOptimize(convert(text.data(), text.length));
    }
}

// Each text chosen by the value converted before it: the time of a conversion from its start to
// its result, with nothing to overlap it.
void time_chain(benchmark::State& state, const Corpus* corpus, Converter* convert) {
    const std::vector<Text>& texts = corpus->texts;
    const std::size_t last = texts.size() - 1;
    std::size_t next = 0;
    for (auto _ : state) {
        const Text& text = texts[next];
        next = convert(text.data(), text.length) & last;
    }
    benchmark::DoNotOptimize(next);
}

// The whole buffer per iteration, in bytes per second.
template <typename Out>
void time_bulk(benchmark::State& state, const Numbers* numbers, const BulkParser<Out>* parse) {
    std::vector<Out> out(numbers->values.size());
    const char* const first = numbers->text.data();
    const char* const last = first + numbers->text.size();
    for (auto _ : state) {
        benchmark::DoNotOptimize((*parse)(first, last, out.data(), out.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * numbers->text.size()));
}

// Hex text to bytes, the whole text per iteration, in bytes of text per second.
void time_decode(benchmark::State& state, const std::string* text, Decoder* decode) {
    // Room for the text itself, which the memcpy row copies.
    std::vector<std::uint8_t> out(text->size());
    const char* const first = text->data();
    const char* const last = first + text->size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode(first, last, out.data(), out.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}

// The same with ':' between pairs.
void time_decode_separated(benchmark::State& state, const std::string* text,
                           SeparatedDecoder* decode) {
    std::vector<std::uint8_t> out(text->size());
    const char* const first = text->data();
    const char* const last = first + text->size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode(first, last, ':', out.data(), out.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}

// One text of hex pairs per iteration (a digest, a line of the user's): Google Benchmark's time is
// a text's. The texts are a power of two in number.
void time_digests(benchmark::State& state, const std::vector<std::string>* digests,
                  Decoder* decode) {
    std::size_t longest = 0;
    for (const std::string& text : *digests) {
        longest = std::max(longest, text.size() / 2);
    }
    std::vector<std::uint8_t> out(longest);
    const std::size_t last = digests->size() - 1;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& text = (*digests)[next];
        next = (next + 1) & last;
        benchmark::DoNotOptimize(
            decode(text.data(), text.data() + text.size(), out.data(), out.size()));
        benchmark::ClobberMemory();
    }
}

// Bytes to text, all of them per iteration, in bytes of text written per second.
void time_encode(benchmark::State& state, const std::vector<std::uint8_t>* bytes, Encoder* encode) {
    std::string text(2 * bytes->size() + 1, '\0');
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            encode(bytes->data(), bytes->data() + bytes->size(), text.data(), HexCase::lower));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * bytes->size()));
}

// The label says which kind of contestant a row is, in the JSON and on the console.
template <typename Named>
const char* kind_of(const Named& c) {
    return c.validates ? "validated" : "unvalidated";
}

// A byte codec's label: memcpy of as many bytes is the limit, not a trick.
const char* kind_of(const ByteCodec& c) {
    return c.name == "memcpy" ? "limit" : c.validates ? "validated" : "unvalidated";
}

// A byte codec's name on a workload: its own name there, where it has one.
const std::string& name_on(const std::string& own, const ByteCodec& c) {
    return own.empty() ? c.name : own;
}

// The workloads in the order they were added, for the summary, and the rows of 64-bit values in
// workloads of both widths.
std::vector<std::string> workloads;
std::set<std::string> wide_rows;

bool known(const std::string& workload) {
    return std::find(workloads.begin(), workloads.end(), workload) != workloads.end();
}

template <typename Timing, typename Input, typename Call>
void add(const std::string& workload, const std::string& name, const char* kind, Timing timing,
         const Input* input, Call call) {
    if (!known(workload)) {
        workloads.push_back(workload);
    }
    benchmark::RegisterBenchmark((workload + "/" + name).c_str(),
                                 [=](benchmark::State& state) {
                                     state.SetLabel(kind);
                                     timing(state, input, call);
                                 })
        // The best of the repetitions: the least time, and for a buffer the highest rate.
        ->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) {
            return *std::max_element(v.begin(), v.end());
        });
}

// Every contestant of a width on every corpus of it, and the floor under each corpus once (the
// 32- and 64-bit corpora of one length share a name, a workload and a floor).
void add_texts(std::span<const Corpus> corpora, bool wide, std::size_t trick_digits = 0) {
    for (const Corpus& corpus : corpora) {
        const bool floored = known(corpus.name);
        for (const Contestant& c : contestants()) {
            if (!c.validates && c.max_digits < trick_digits) {
                continue;
            }
            if (wide && c.convert64 != nullptr) {
                wide_rows.insert(c.name64);
                add(corpus.name, c.name64, kind_of(c), time_calls<Converter64>, &corpus,
                    c.convert64);
            } else if (!wide && c.convert != nullptr) {
                add(corpus.name, c.name, kind_of(c), time_calls<Converter>, &corpus, c.convert);
            }
        }
        if (!floored) {
            add(corpus.name, kFloor, "floor", time_calls<Converter>, &corpus, call_nothing);
        }
    }
}

void add_all(const std::vector<Corpus>& corpora32, const Corpus& latency,
             const std::vector<Corpus>& corpora64, const std::vector<Numbers>& buffers) {
    add_texts(corpora32, false);
    add_texts(corpora64, true);
    for (const Contestant& c : contestants()) {
        if (c.convert != nullptr) {
            add(latency.name, c.name, kind_of(c), time_chain, &latency, c.convert);
        }
    }
    add(latency.name, kFloor, "floor", time_chain, &latency, call_nothing);
    for (const Numbers& numbers : buffers) {
        for (const Contestant& c : contestants()) {
            if ((c.buffers & numbers.kind) != 0 && c.bulk64) {
                add(numbers.name, c.name, kind_of(c), time_bulk<std::uint64_t>, &numbers,
                    &c.bulk64);
            } else if ((c.buffers & numbers.kind) != 0 && c.bulk32) {
                add(numbers.name, c.name, kind_of(c), time_bulk<std::uint32_t>, &numbers,
                    &c.bulk32);
            }
        }
    }
}

// Hex text to bytes and back: every codec on the workloads it takes.
void add_bytes() {
    const ByteInputs& in = byte_inputs();
    for (const ByteCodec& c : byte_codecs()) {
        const char* kind = kind_of(c);
        if (c.decode != nullptr) {
            add("decode", c.name, kind, time_decode, &in.text, c.decode);
            if (c.name != "memcpy") {
                add("digest", c.name, kind, time_digests, &in.digests, c.decode);
            }
        }
        if (c.decode_spaced != nullptr) {
            add("decode_spaced", name_on(c.spaced_name, c), kind, time_decode, &in.spaced,
                c.decode_spaced);
        }
        if (c.decode_separated != nullptr) {
            add("decode_separated", name_on(c.separated_name, c), kind, time_decode_separated,
                &in.separated, c.decode_separated);
        }
        if (c.encode != nullptr) {
            add("encode", name_on(c.encode_name, c), kind, time_encode, &in.bytes, c.encode);
        }
    }
}

// Numbers as people write them, a corpus against `converters`, each checked on every text first:
// after `prefix` bytes ("0x"), the value of the digits, folded to 64 bits as the converters give
// it (the high half XOR the low).
bool add_written(const Corpus& corpus, std::size_t prefix,
                 const std::vector<NamedConverter64>& converters) {
    for (const NamedConverter64& c : converters) {
        for (const Text& text : corpus.texts) {
            const char* digits = text.data() + prefix;
            const char* const end = text.data() + text.length;
            std::uint64_t want = 0;
            std::uint64_t low = 0;
            const char* const middle = end - std::min<std::size_t>(16, end - digits);
            std::from_chars(digits, middle, want, 16);
            std::from_chars(middle, end, low, 16);
            want ^= low;
            if (c.convert(text.data(), text.length) != want) {
                std::fprintf(stderr, "%s gives the wrong value for \"%s\". Nothing was timed.\n",
                             c.name, text.data());
                return false;
            }
        }
        add(corpus.name, c.name, kind_of(c), time_calls<Converter64>, &corpus, c.convert);
    }
    add(corpus.name, kFloor, "floor", time_calls<Converter64>, &corpus, call_nothing64);
    return true;
}

// A user's numbers: every validated contestant, and every trick whose contract its texts meet (a
// note says which are left out, and why); 32-bit rows where every value fits 32 bits.
bool add_numbers(const std::string& path, const Corpus& corpus) {
    const std::size_t digits = longest(corpus);
    const bool narrow = fits32(corpus);
    for (const Contestant& c : contestants()) {
        if (!c.validates && c.max_digits < digits) {
            std::fprintf(stderr,
                         "%s: %s left out: it converts at most %zu digits, %s has a line of "
                         "%zu\n",
                         corpus.name.c_str(), c.name.c_str(), c.max_digits, path.c_str(), digits);
        }
    }
    const std::vector<Corpus> copy{corpus};
    if (!verify(narrow ? copy : std::vector<Corpus>{}, copy, {}, digits)) {
        return false;
    }
    // The benchmarks keep the address of the caller's corpus, which lives as long as they do.
    const std::span<const Corpus> corpora(&corpus, 1);
    if (narrow) {
        add_texts(corpora, false, digits);
    }
    add_texts(corpora, true, digits);
    return true;
}

// A user's corpus in the layout it was read in, against the peers of the built-in workload of
// that layout (numbers: every contestant; prefixed: as "prefixed"; bytes: as "digest", a line a
// call; dump: as "decode_spaced", the whole file a call), each checked on every text first.
bool add_corpus(const std::string& path, const UserCorpus& corpus) {
    const std::string& workload = corpus.texts.name;
    switch (corpus.format) {
        case CorpusFormat::kNumbers:
            return add_numbers(path, corpus.texts);
        case CorpusFormat::kPrefixed:
            return add_written(corpus.texts, 2, prefixed_converters());
        case CorpusFormat::kBytes:
        case CorpusFormat::kDump:
            break;
    }
    const bool dump = corpus.format == CorpusFormat::kDump;
    for (const ByteCodec& c : byte_codecs()) {
        Decoder* const decode = dump ? c.decode_spaced : c.decode;
        if (decode == nullptr || (!dump && c.name == "memcpy")) {
            continue;
        }
        if (c.name != "memcpy" &&
            !std::equal(corpus.lines.begin(), corpus.lines.end(), corpus.line_bytes.begin(),
                        [&](const auto& line, const auto& bytes) {
                            return check_decode(c, decode, path.c_str(), line, bytes);
                        })) {
            return false;
        }
        if (dump) {
            add(workload, name_on(c.spaced_name, c), kind_of(c), time_decode, &corpus.lines.front(),
                decode);
        } else {
            add(workload, c.name, kind_of(c), time_digests, &corpus.lines, decode);
        }
    }
    return true;
}

// Google Benchmark's rows as they come (in a random order, interleaved), then each workload's
// contestants sorted by the best of their repetitions, the validated ones first and the tricks
// after them, each time also as a ratio to std::from_chars's of the same width, both taken above
// the floor of the loop and the call; and a warning under a table whose repetitions spread.
class SortedSummary : public benchmark::ConsoleReporter {
public:
    explicit SortedSummary(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            const auto rate = run.counters.find("bytes_per_second");
            const bool is_rate = rate != run.counters.end();
            const bool single = run.run_type != Run::RT_Aggregate && run.repetitions <= 1;
            const bool best = run.run_type == Run::RT_Aggregate &&
                              run.aggregate_name == (is_rate ? "max" : "min");
            if (single || best) {
                rows_[name].kind = run.report_label;
                rows_[name].rate = is_rate;
                rows_[name].figure = is_rate ? rate->second.value / 1e9 : run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "cv") {
                rows_[name].spread = run.real_accumulated_time;
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "stddev" &&
                       !is_rate) {
                rows_[name].noise = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        std::printf(
            "\nSorted by the best of the repetitions: validated parsers, then unvalidated tricks "
            "for scale. A \"time / from_chars\" column divides a row's time by std::from_chars's "
            "of the same width, each above the floor of the loop and the call: below 1 is "
            "faster. (The README's \"x std::from_chars\" divides the other way, the times as "
            "measured, loop and call included.)\n");
        for (const std::string& workload : workloads) {
            print(workload);
        }
        ConsoleReporter::Finalize();
    }

private:
    // Repetitions that spread more than this (their coefficient of variation) mean a busy
    // machine, whose ratios may be off.
    static constexpr double kSpread = 0.10;
    // The least that the loop and the call's own time is taken to wander, as a share of it.
    static constexpr double kCallNoise = 0.05;

    struct Row {
        std::string kind;
        bool rate = false;  // a buffer's, in GB/s
        double figure = 0;  // ns, or GB/s
        double spread = 0;  // the repetitions' coefficient of variation
        double noise = 0;   // and their standard deviation, in ns
    };

    void print(const std::string& workload) {
        const std::string prefix = workload + "/";
        std::vector<std::pair<std::string, Row>> found;
        for (const auto& [name, row] : rows_) {
            if (name.starts_with(prefix) && row.kind != "floor") {
                found.emplace_back(name.substr(prefix.size()), row);
            }
        }
        if (found.empty()) {
            return;
        }
        const bool rate = found.front().second.rate;
        std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) {
            if (a.second.kind != b.second.kind) {
                return a.second.kind == "validated";
            }
            return rate ? a.second.figure > b.second.figure : a.second.figure < b.second.figure;
        });
        const auto floor = rows_.find(prefix + kFloor);
        // std::from_chars's row of a row's width ("std::from_chars u64" for the 64-bit rows), or
        // where a workload has one width, its one std::from_chars row.
        const auto reference = [&](const std::string& name) -> const Row* {
            auto row = rows_.find(
                prefix + (wide_rows.contains(name) ? "std::from_chars u64" : "std::from_chars"));
            if (row == rows_.end()) {
                row = std::find_if(rows_.begin(), rows_.end(), [&](const auto& other) {
                    return other.first.starts_with(prefix + "std::from_chars");
                });
            }
            const bool usable = row != rows_.end() && floor != rows_.end() &&
                                row->second.figure > floor->second.figure;
            return usable ? &row->second : nullptr;
        };
        const bool ratios = !rate && std::any_of(found.begin(), found.end(), [&](const auto& row) {
            return reference(row.first) != nullptr;
        });
        std::printf("\n%-40s %10s%s\n", workload.c_str(), rate ? "GB/s" : "ns",
                    ratios ? "   time / from_chars" : "");
        std::string kind = "validated";
        std::size_t spread = 0;
        for (const auto& [name, row] : found) {
            if (row.kind != kind) {
                kind = row.kind;
                std::printf("  (%s)\n", kind.c_str());
            }
            std::printf("  %-38s %10.2f", name.c_str(), row.figure);
            if (const Row* from_chars = ratios ? reference(name) : nullptr) {
                // A time the loop and the call alone account for, within how much their own time
                // wanders, has no ratio to speak of: the call is all it costs.
                const Row& loop = floor->second;
                if (row.figure - loop.figure <= std::max(loop.noise, kCallNoise * loop.figure)) {
                    std::printf("   no cost above the call");
                } else {
                    std::printf("   %5.2f",
                                (row.figure - loop.figure) / (from_chars->figure - loop.figure));
                }
            }
            std::printf("\n");
            spread += row.spread > kSpread ? 1 : 0;
        }
        if (spread != 0) {
            std::printf(
                "  !! %zu of these rows spread more than %.0f %% over their repetitions: the "
                "machine was busy, and these figures and ratios may be off. Run again on "
                "a quiet machine.\n",
                spread, 100 * kSpread);
        }
    }

    std::map<std::string, Row> rows_;
};

// True where the console shows Google Benchmark's own table, which the summary follows.
bool console_format(const std::vector<char*>& args) {
    return std::none_of(args.begin(), args.end(), [](const char* arg) {
        const std::string_view flag = arg;
        return flag.starts_with("--benchmark_format=") && flag != "--benchmark_format=console";
    });
}

// A --corpus flag's file and format, and its workload's name.
struct CorpusFlag {
    std::string path;
    CorpusFormat format = CorpusFormat::kNumbers;
    std::string workload;
};

// Takes "--NAME VALUE" or "--NAME=VALUE" at `arg` out of the arguments into `value`: false where
// `arg` is another flag; true with an empty value where it has none.
bool take_flag(std::vector<char*>& args, std::vector<char*>::iterator& arg, std::string_view name,
               std::string& value) {
    const std::string_view flag = *arg;
    if (!flag.starts_with(name) || (flag.size() != name.size() && flag[name.size()] != '=')) {
        return false;
    }
    const bool separate = flag.size() == name.size();
    // A flag after it is no value: "--corpus --benchmark_filter=x" forgot the name.
    const bool named = arg + 1 != args.end() && !std::string_view(*(arg + 1)).starts_with("--");
    value = !separate ? std::string(flag.substr(name.size() + 1)) : named ? *(arg + 1) : "";
    arg = args.erase(arg, arg + (separate && named ? 2 : 1));
    return true;
}

// Takes every "--corpus FILE" and "--corpus-format FORMAT" out of the arguments: the formats go
// to the files in order, or one format to every file. Each file is a workload: "corpus", or with
// more than one, "corpus:NAME" after the file's name. False, with a message, where a flag has no
// value, a format is unknown, or the formats do not match the files.
bool take_corpus_flags(std::vector<char*>& args, std::vector<CorpusFlag>& corpora) {
    std::vector<CorpusFormat> formats;
    for (auto arg = args.begin(); arg != args.end();) {
        std::string value;
        if (take_flag(args, arg, "--corpus", value)) {
            if (value.empty()) {
                std::fprintf(stderr, "hexrace_compare: --corpus needs a file: --corpus FILE\n");
                return false;
            }
            corpora.push_back({value, CorpusFormat::kNumbers, {}});
        } else if (take_flag(args, arg, "--corpus-format", value)) {
            CorpusFormat format{};
            if (!corpus_format(value, format)) {
                std::fprintf(stderr,
                             "hexrace_compare: --corpus-format takes numbers, prefixed, bytes or "
                             "dump, not '%s'\n",
                             value.c_str());
                return false;
            }
            formats.push_back(format);
        } else {
            ++arg;
        }
    }
    if (formats.size() > 1 && formats.size() != corpora.size()) {
        std::fprintf(stderr,
                     "hexrace_compare: %zu --corpus-format flags for %zu --corpus files: give "
                     "one for each file, in their order, or one for all\n",
                     formats.size(), corpora.size());
        return false;
    }
    std::set<std::string> names;
    for (std::size_t i = 0; i < corpora.size(); ++i) {
        CorpusFlag& corpus = corpora[i];
        if (!formats.empty()) {
            corpus.format = formats[formats.size() == 1 ? 0 : i];
        }
        if (corpora.size() == 1) {
            corpus.workload = "corpus";
            continue;
        }
        // The file's own name, which holds no "/", the mark between a workload and a row.
        const std::string name = corpus.path.substr(corpus.path.find_last_of('/') + 1);
        corpus.workload = "corpus:" + name;
        for (int copy = 2; !names.insert(corpus.workload).second; ++copy) {
            corpus.workload = "corpus:" + name + "#" + std::to_string(copy);
        }
    }
    return true;
}

// The suite's own flags, before Google Benchmark's help, which follows.
void print_help() {
    std::printf(
        "hexrace_compare: hexadecimal parsing, the race's tricks among the calls people use.\n"
        "\n"
        "  --corpus FILE   also time your own texts (at most %zu MiB and %zu lines, LF or\n"
        "                  CRLF), as workload \"corpus\"; given more than once, each file as\n"
        "                  \"corpus:NAME\", after the file's name\n"
        "  --corpus-format=FORMAT\n"
        "                  the layout of the --corpus files, one for each in their order or\n"
        "                  one for all:\n"
        "                    numbers   one hexadecimal number a line (the default)\n"
        "                    prefixed  0x or 0X and a number, a line each\n"
        "                    bytes     one string of hex pairs a line (digests, object names)\n"
        "                    dump      pairs with white space between them (xxd -p, od)\n"
        "\n"
        "Google Benchmark's flags, such as --benchmark_filter=REGEX (\"^decode\" for one\n"
        "workload), --benchmark_repetitions=N and --benchmark_format=json, also apply:\n\n",
        kCorpusBytes >> 20, kCorpusLines);
}

}  // namespace
}  // namespace hexrace::bench

int main(int argc, char** argv) {
    using namespace hexrace::bench;
    std::vector<char*> args(argv, argv + argc);
    std::vector<CorpusFlag> corpus_flags;
    if (!take_corpus_flags(args, corpus_flags)) {
        return 1;
    }
    if (std::any_of(args.begin(), args.end(), [](const char* arg) {
            return std::string_view(arg) == "--help" || std::string_view(arg) == "-h";
        })) {
        print_help();
        int count = static_cast<int>(args.size());
        benchmark::Initialize(&count, args.data());  // prints its help and exits
    }

    const std::vector<Corpus> corpora32 = ::hexrace::bench::corpora32();
    const Corpus latency = latency_corpus();
    const std::vector<Corpus> corpora64 = ::hexrace::bench::corpora64();
    const std::vector<Numbers> buffers = ::hexrace::bench::buffers();
    std::vector<Corpus> all32 = corpora32;
    all32.push_back(latency);
    if (!verify(all32, corpora64, buffers)) {
        return 1;
    }
    // Each lives as long as the benchmarks that keep its address.
    std::vector<UserCorpus> user_corpora(corpus_flags.size());
    for (std::size_t i = 0; i < corpus_flags.size(); ++i) {
        const CorpusFlag& flag = corpus_flags[i];
        std::string error;
        if (!read_corpus(flag.path, flag.format, flag.workload, user_corpora[i], error)) {
            std::fprintf(stderr, "hexrace_compare: %s\n", error.c_str());
            return 1;
        }
        if (!add_corpus(flag.path, user_corpora[i])) {
            return 1;
        }
    }
    add_all(corpora32, latency, corpora64, buffers);
    const Corpus prefixed = prefixed_corpus();
    const Corpus wide = wide_corpus();
    if (!add_written(prefixed, 2, prefixed_converters()) ||
        !add_written(wide, 0, wide_converters()) || !verify_codecs()) {
        return 1;
    }
    add_bytes();

    // Defaults first, so that flags on the command line override them: enough repetitions for
    // compare.py's U test, in a random order, so that a slow moment of the machine falls on
    // different benchmarks in each.
    std::string defaults[] = {"--benchmark_repetitions=9", "--benchmark_min_time=0.05",
                              "--benchmark_enable_random_interleaving=true",
                              "--benchmark_display_aggregates_only=true"};
    std::vector<char*> flags{args[0]};
    for (std::string& flag : defaults) {
        flags.push_back(flag.data());
    }
    flags.insert(flags.end(), args.begin() + 1, args.end());
    int count = static_cast<int>(flags.size());
    benchmark::Initialize(&count, flags.data());
    if (benchmark::ReportUnrecognizedArguments(count, flags.data())) {
        return 1;
    }
    if (console_format(flags)) {
        // Colours as Google Benchmark chooses them for its own console table: its
        // --benchmark_color flag, and whether the output is a terminal.
        SortedSummary summary(benchmark::internal::GetOutputOptions(false));
        benchmark::RunSpecifiedBenchmarks(&summary);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
