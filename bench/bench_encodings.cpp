// Encoding throughput on 100 MB of text: our decoders (file bytes -> the
// editor's UTF-8 bytes) and encoders (editor bytes -> file bytes) for UTF-8,
// UTF-16LE, windows-1252, windows-1251 and Shift-JIS against iconv(3) converting the same
// data, and read-side line iteration of a 100 MB UTF-8 file against
// `grep -c ''`. Prints MB/s and ratios (ours / baseline speed).
//
// Run: scripts/bench.sh bench_encodings [megabytes] [lines]
// ("lines" runs the line iteration alone)
#include <iconv.h>
#include <unistd.h>
#include <wx/init.h>
#include <wx/string.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "documents/line_iterator.h"
#include "documents/text_format_doc.h"
#include "encodings/editor_bytes.h"
#include "encodings/encoding_catalog.h"
#include "encodings/encoding_converter.h"

namespace {

// The samples are repeated whole, so each ends in a newline. Each must also fit the code page it
// is paired with in main, because IconvAll looks only at how much was written. This one fits
// windows-1252, where the euro sign is one byte against three in UTF-8.
const char* kWestern =
    "Le c\u0153ur d\u00e9\u00e7u mais l'\u00e2me plut\u00f4t na\u00efve, Lou\u00ffs r\u00eava de "
    "crapa\u00fcter en "
    "cano\u00eb au del\u00e0 des \u00eeles. Falsches \u00dcben von Xylophonmusik qu\u00e4lt jeden "
    "gr\u00f6\u00dferen "
    "Zwerg; the quick brown fox jumps over the lazy dog. Prix : 12 \u20ac.\n";
// Two-byte UTF-8 letters for the mixed samples; the windows-1251 case uses MixedCyrillic instead.
const char* kRussian =
    "\u0412 \u0447\u0430\u0449\u0430\u0445 \u044e\u0433\u0430 \u0436\u0438\u043b \u0431\u044b "
    "\u0446\u0438\u0442\u0440\u0443\u0441? \u0414\u0430, \u043d\u043e "
    "\u0444\u0430\u043b\u044c\u0448\u0438\u0432"
    "\u044b\u0439 \u044d\u043a\u0437\u0435\u043c\u043f\u043b\u044f\u0440!\n";
const char* kJapanese =
    "\u65e5\u672c\u56fd\u6c11\u306f\u3001\u6b63\u5f53\u306b\u9078\u6319\u3055\u308c\u305f\u56fd\u4f1a\u306b"
    "\u304a\u3051\u308b\u4ee3\u8868\u8005\u3092\u901a\u3058\u3066\u884c\u52d5\u3057 (ABC 123)\u3002\n";

// 64 KB of Latin and Cyrillic words of random lengths, as UTF-8, so that
// no branch predictor learns the text.
std::string MixedCyrillic() {
    std::string out;
    // A fixed seed gives the same text on each run, so figures from different runs can be
    // compared.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // The result comes from the upper half of the state: the low bits of such a generator
        // repeat after very few steps, and next() % 2 would simply alternate.
        return (seed >> 16) & 0x7FFF;
    };
    // The size is tested only between lines, so the text runs a little past 65536 bytes but never
    // ends inside a word or a character.
    while (out.size() < 65536) {
        const int words = 6 + next() % 8;
        for (int w = 0; w < words; ++w) {
            const bool cyrillic = next() % 2;
            const int letters = 2 + next() % 8;
            for (int k = 0; k < letters; ++k) {
                if (cyrillic) {
                    // U+0410 to U+044F, letters that windows-1251 also has. All of them take two
                    // UTF-8 bytes: 0x410 gives 0xD0 0x90 and 0x44F gives 0xD1 0x8F.
                    const unsigned c = 0x410 + next() % 64;
                    out += static_cast<char>(0xC0 | (c >> 6));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    out += static_cast<char>('a' + next() % 26);
                }
            }
            out += w + 1 < words ? ' ' : '\n';
        }
    }
    return out;
}

// Appends whole copies until the size is reached, so the result can exceed it by less than one
// unit. The reserve covers that excess and the string never reallocates.
std::string Repeat(const std::string& unit, size_t megabytes) {
    std::string out;
    out.reserve(megabytes * 1000000 + unit.size());
    while (out.size() < megabytes * 1000000) out += unit;
    return out;
}

// Converts the whole input in one iconv call. The caller's buffer only grows and is kept between
// calls, so later timed runs don't pay for enlarging it; the returned string is a copy of the part
// that was filled.
std::string IconvAll(const std::string& input, const char* to, const char* from, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        fprintf(stderr, "iconv cannot convert %s to %s\n", from, to);
        exit(1);
    }
    // Four output bytes for each input byte covers the widest case here, ASCII to a four-byte
    // wchar_t.
    if (out.size() < input.size() * 4 + 16) out.resize(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* outPtr = &out[0];
    size_t outLeft = out.size();
    // iconv advances the pointers and lowers the counts, so the output length is the buffer size
    // less outLeft: 1000 with 400 left means 600 bytes written.
    iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    return out.substr(0, out.size() - outLeft);
}

// Seconds of the fastest of a few runs.
double Best(const std::function<void()>& run, int times = 3) {
    // Larger than any real run, so the first one replaces it. The function is called several times
    // and must reset its own output.
    double best = 1e9;
    for (int i = 0; i < times; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

void Report(const char* what, size_t bytes, double ours, double baseline, const char* baselineName,
            double target) {
    double mb = static_cast<double>(bytes) / 1e6;
    // Both figures are seconds, so the baseline goes on top: 0.10 s against our 0.05 s gives 2.00,
    // twice as fast. A missed target is only printed and does not change the exit code.
    double ratio = baseline / ours;
    printf("%-28s ours %8.0f MB/s   %-12s %8.0f MB/s   ratio %5.2f   (target >= %.1f) %s\n", what, mb / ours,
           baselineName, mb / baseline, ratio, target, ratio >= target ? "ok" : "MISSED");
}

void LineIteration(const char* label, const std::string& utf8) {
    // A writable array, because mkstemp puts the real name in place of the X's.
    char path[] = "/tmp/vx-bench-lines-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0 || write(fd, utf8.data(), utf8.size()) != static_cast<ssize_t>(utf8.size())) exit(1);
    close(fd);
    long lines = 0;
    double ours = Best(
        [&] {
            Vx_TextFormatDoc format;
            format.Open(path, "UTF-8");
            Vx_LineFormatIterator iterator = format.CreateLineIterator();
            wxString line;
            // Reset in each run, so the count printed is that of one pass and not of all five.
            lines = 0;
            while (iterator.HasMore()) {
                iterator.NextLine(line);
                ++lines;
            }
        },
        5);
    // Into a file: grep stops at the first match when it writes to /dev/null.
    std::string command = std::string("grep -c '' ") + path + " > " + path + ".count";
    double baseline = Best(
        [&] {
            if (system(command.c_str()) != 0) printf("grep failed\n");
        },
        5);
    unlink(path);
    unlink((std::string(path) + ".count").c_str());
    double mb = static_cast<double>(utf8.size()) / 1e6;
    // This ratio divides times, not speeds, so lower is better here, unlike in Report.
    printf(
        "%-28s ours %6.3f s (%ld lines, %.0f MB/s)   grep -c '' %6.3f s   ours/grep %5.2f   (target <= 3) "
        "%s\n",
        label, ours, lines, mb / ours, baseline, ours / baseline, ours / baseline <= 3 ? "ok" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer initializer(argc, argv);
    const size_t megabytes = argc > 1 ? static_cast<size_t>(atoi(argv[1])) : 100;
    // Only the second argument is checked, so the size has to be given before "lines".
    const bool linesOnly = argc > 2 && std::string(argv[2]) == "lines";
    BuildEncodingCatalog();
    printf("Encodings on %zu MB of text per case (fastest of 3 runs)\n", megabytes);

    struct Case {
        const char* catalogue;
        const char* iconvName;
        std::string sample;
        // Lowest accepted speed against iconv: 0.5 allows twice its time.
        double target;
    } cases[] = {
        {"UTF-8", "UTF-8", std::string(kWestern) + kRussian + kJapanese, 1.0},
        {"UTF-16LE", "UTF-16LE", std::string(kWestern) + kRussian + kJapanese, 1.0},
        {"WINDOWS-1252", "WINDOWS-1252", kWestern, 0.5},
        {"WINDOWS-1251", "WINDOWS-1251", MixedCyrillic(), 0.5},
        {"SHIFT-JIS", "CP932", kJapanese, 0.5},
    };
    std::string scratch;
    for (const Case& item : cases) {
        if (linesOnly) break;
        // The file bytes, made by iconv from UTF-8 text.
        std::string utf8 = Repeat(item.sample, megabytes);
        std::string file = IconvAll(utf8, item.iconvName, "UTF-8", scratch);
        std::string editor;
        // A single file byte can become three in UTF-8, as the windows-1252 euro sign does;
        // reserving for that keeps reallocation out of the timing.
        editor.reserve(file.size() * 3);

        double ours = Best([&] {
            editor.clear();
            EditorBytesDecoder decoder{wxString(item.catalogue)};
            // Pieces of 1 MiB can split a character, so one decoder takes them all in order and
            // Finish comes after the last. A 100 MB file makes 95 full pieces and a shorter one.
            for (size_t at = 0; at < file.size(); at += 1 << 20)
                decoder.Append(file.data() + at, std::min<size_t>(1 << 20, file.size() - at), editor);
            decoder.Finish(editor);
        });
        double baseline = Best([&] { IconvAll(file, "UTF-8", item.iconvName, scratch); });
        char label[64];
        snprintf(label, sizeof label, "decode %s", item.catalogue);
        Report(label, file.size(), ours, baseline, "iconv", item.target);
        // Compares the last run's output, outside the timing.
        if (editor != utf8) printf("  (decoded text differs from iconv's!)\n");

        std::string back;
        back.reserve(file.size() + 16);
        ours = Best([&] {
            back.clear();
            EditorBytesEncoder encoder(wxString(item.catalogue), true);
            for (size_t at = 0; at < editor.size(); at += 1 << 20)
                encoder.Append(editor.data() + at, std::min<size_t>(1 << 20, editor.size() - at), back);
            encoder.Finish(back);
        });
        baseline = Best([&] { IconvAll(editor, item.iconvName, "UTF-8", scratch); });
        snprintf(label, sizeof label, "encode %s", item.catalogue);
        // Speed is counted in input bytes, here the editor's UTF-8, while decoding counts file
        // bytes.
        Report(label, editor.size(), ours, baseline, "iconv", item.target);
        // The editor bytes came from our own decoder, so this checks the full round trip.
        if (back != file) printf("  (encoded bytes differ from the file!)\n");

        if (std::string(item.catalogue) == "UTF-8") {
            // UTF-8 goes into the editor as it is; the full decode into wide
            // text (what the search's line decoding does) against iconv.
            wxString text;
            EncodingConverter converter{wxString("UTF-8")};
            ours = Best([&] {
                text.clear();
                converter.DecodeBytes(file.data(), file.size(), text);
            });
            // WCHAR_T is iconv's name for the platform's wchar_t.
            baseline = Best([&] { IconvAll(file, "WCHAR_T", "UTF-8", scratch); });
            Report("decode UTF-8 to wxString", file.size(), ours, baseline, "iconv", 1.0);
        }
    }

    // Line iteration of a UTF-8 file: mixed scripts, then Latin text.
    LineIteration("line iteration UTF-8 mixed",
                  Repeat(std::string(kWestern) + kRussian + kJapanese, megabytes));
    LineIteration("line iteration UTF-8 Latin", Repeat(kWestern, megabytes));
    return 0;
}
