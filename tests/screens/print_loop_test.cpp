/*
 * Runs the print loop on a virtual console with a device that collects its bytes in memory, and
 * compares them with rows composed separately or written out by hand. Rig joins the parts: its
 * hook runs at every key read, looks at the screen, notes what has reached the device and types
 * the next prepared answer when a question or message comes up. Questions, keys and output can so
 * be checked in order without any timing. Further tests make the device or the merge file fail in
 * the middle of a run, and the last one checks the job title, which is counted without printing.
 */
#include "print/merge_source.h"
#include "screens/print_loop.h"

#include "fields/error_prompt.h"
#include "fields/field_editor.h"
#include "print/compose.h"
#include "print/run_rows.h"
#include "sample_profile.h"
#include "screens/print_setup.h"
#include "test_support.h"
#include "virtual_console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <string>
#include <vector>

namespace tagwell {
namespace {

// Shown in row 22 from column 27. Its 27 characters end at column 53, so the answer field is at
// column 54.
const std::string kQuestion = "<1> Continue  <2> Abort ?  ";

// A screen row that is blank but for text, with col counted from 1. The text must end by column
// 80, or the row grows longer than the screen.
std::string at(int col, std::string_view text) {
    std::string row(80, ' ');
    row.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    return row;
}

// The iteration holds a descriptor of its own, which is counted too. It is in each result alike,
// so two counts can still be compared.
long openFiles() {
    long n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// con must be declared before editor, which is built on it.
struct Rig {
    test::TempDir dir;
    VirtualConsole con;
    FieldEditor editor{con, ScreenColors{}, CursorLines::colour()};
    PrinterProfile profile = test::sampleProfile();
    test::MemoryDevice mem;
    LabelDesign design;
    PrintRun run;
    std::vector<std::string> atQuestion; // what had reached the device when each question came
    std::vector<std::string> row10;      // row 10 at every key read
    // A key that arrives once this many bytes have been sent.
    std::size_t interruptAt = std::string::npos;
    std::string interruptKey;
    // Taken before a merge file is opened, so that print() can tell whether the loop has closed
    // it.
    long filesBefore = openFiles();

    explicit Rig(std::vector<std::string> texts = {"A", "B", "C", "D", "E"}, int count = 1,
                 int across = 1) {
        design.lineCount = static_cast<std::int16_t>(texts.size());
        for (std::size_t k = 0; k < texts.size(); ++k)
            design.line(static_cast<int>(k) + 1) = {"1", "", "", texts[k]};
        run.labelCount = static_cast<std::int32_t>(count);
        run.across = across;
        // The hook keeps the address of this Rig, which therefore must not be copied or moved.
        con.onKeyRead([this] { onRead(); });
    }
    // The merge file as the set-up opens it.
    void mergeFile(const std::string& bytes) {
        test::writeFile("NAMES", bytes);
        // The directive is looked for in the design as it stands, so the design has to be complete
        // before this call.
        run.merge = findMergeDirective(design);
    }
    // Runs the loop; each answer is typed when a question or message comes up.
    const std::string& print(std::vector<std::string> answers = {}) {
        answers_ = std::move(answers);
        // An injected file goes before one named in the directive; with neither, the loop runs
        // without a merge file.
        std::optional<MergeFile> file = std::move(injected);
        if (!file && !run.merge.fileName.empty())
            file = std::move(*openMergeFile(run.merge.fileName));
        // The file is handed over for good. Nothing here holds it open after the call, so a
        // descriptor still open below was left by the loop.
        ended = runPrintLoop(editor, design, run, std::move(file), profile, mem.device);
        EXPECT_EQ(con.pendingKeys(), 0u) << "keys left over";
        EXPECT_TRUE(answers_.empty()) << "fewer questions than answers";
        EXPECT_EQ(openFiles(), filesBefore) << "merge file left open";
        EXPECT_EQ(mem.device.pending(), 0u) << "not flushed at the end";
        return mem.written();
    }

  private:
    void onRead() {
        // Bytes still in the device's buffer count as sent, since the loop may read a key long
        // before they are written out. The limit is cleared first, so the key comes only once.
        if (mem.bytes.size() + mem.device.pending() >= interruptAt) {
            interruptAt = std::string::npos;
            con.type(interruptKey);
        }
        bool question = con.screen().text(22, 27, 27) == kQuestion;
        bool message = con.screen().text(10, 25, 27) == "Line is too long for label." ||
                       con.screen().text(24, 1, 24) == "Press Enter to continue.";
        // The question stays on the screen while its answer is being read, and each of those key
        // reads comes through here. Acting only when it newly appears keeps one question from
        // using up several answers.
        if (question && !questionShown_) atQuestion.push_back(mem.bytes);
        if ((question && !questionShown_) || (message && !messageShown_)) {
            if (!answers_.empty()) con.type(answers_.front());
            if (!answers_.empty()) answers_.erase(answers_.begin());
        }
        // The write-error prompt of the device, answered by retryAnswer.
        bool retry = con.screen().text(24).find("<1> Retry") != std::string::npos;
        if (retry && !retryShown_) {
            ++retryPrompts;
            con.type(retryAnswer);
        }
        // What is shown now is kept for the next key read, where it tells a prompt that has just
        // come up from one that is still there.
        retryShown_ = retry;
        questionShown_ = question;
        messageShown_ = message;
        row10.push_back(con.screen().text(10));
    }

  public:
    Status ended;                      // what the loop returned
    std::optional<MergeFile> injected; // the merge file, when not opened by name
    // Typed at each write-error prompt: 1 tries again, 2 gives up.
    std::string retryAnswer = "1<enter>";
    int retryPrompts = 0;

  private:
    std::vector<std::string> answers_;
    bool retryShown_ = false;
    bool questionShown_ = false;
    bool messageShown_ = false;
};

// Rows first..last of a pass as the composition gives them.
std::string rows(const LabelDesign& d, int across, long count, int first, int last,
                 const PrinterProfile& p) {
    std::string out;
    for (int r = first; r <= last; ++r) {
        // The row number sets the serial number, and count and across tell whether labels stay
        // blank, as the second does with one label two across. An empty line closes the row. With
        // last below first, as for a run of no rows, the result is empty.
        for (int i = 1; i <= d.lineCount; ++i)
            out += composeLabelLine(d.line(i), {i, d.lineCount, across, count, r}, p).bytes;
        out += "\r\n";
    }
    return out;
}

// One label line at pitch 1 (35 characters), one across, five-line label.
std::string printed(const std::string& text) {
    // An empty line has the reset and spacing codes but neither pitch code nor padding. The text
    // may have at most 35 characters, or the number of blanks wraps round.
    if (text.empty()) return "<R><6>\r\n";
    return "<R><6><P1>" + text + std::string(35 - text.size(), ' ') + "\r\n";
}

TEST(PrintLoop, TypicalRunOfTenLabels) {
    Rig rig({"ACME SUPPLY", "No. |0001|", "", "12 HIGH ST", "SPRINGFIELD"}, 10);
    const std::string& out = rig.print({"1<enter>"});
    auto row = [](int r) {
        // The six characters of |0001| become the number, right-aligned in five columns, and a
        // blank: row 10 gives three blanks, 10 and a blank.
        std::string n = std::to_string(r);
        return printed("ACME SUPPLY") + printed("No. " + std::string(5 - n.size(), ' ') + n + " ") +
               printed("") + printed("12 HIGH ST") + printed("SPRINGFIELD") + "\r\n";
    };
    std::string want;
    for (int r = 1; r <= 10; ++r)
        want += row(r);
    EXPECT_EQ(out, want + "<R>");
    // Only bytes that have left the buffer are recorded, so this also shows that both rows are
    // flushed before the question is asked.
    EXPECT_EQ(rig.atQuestion, std::vector<std::string>{row(1) + row(2)});
    EXPECT_EQ(rig.con.screen().text(22), std::string(80, ' '));
    EXPECT_EQ(rig.run.rows, 10);
}

TEST(PrintLoop, RowsOneAndTwoAcross) {
    // rows is the count divided by the labels across, rounded up: 5 labels two across make 3 rows,
    // and a negative count makes none. The question follows row 2, even if that is the last row,
    // so a run of one row has no pause.
    struct Case {
        int across;
        int count;
        int rows;
        bool pause;
    } cases[] = {
        {1, 5, 5, true},  {2, 5, 3, true},  {2, 4, 2, true},   {2, 3, 2, true},   {2, 2, 1, false},
        {2, 1, 1, false}, {1, 1, 1, false}, {1, -5, 0, false}, {2, -5, 0, false},
    };
    for (const auto& c : cases) {
        Rig rig({"|0001|", "AB", "C", "D", "E"}, c.count, c.across);
        const std::string& out =
            rig.print(c.pause ? std::vector<std::string>{"1<enter>"} : std::vector<std::string>{});
        std::string why = std::to_string(c.across) + " across, " + std::to_string(c.count);
        EXPECT_EQ(out, rows(rig.design, c.across, c.count, 1, c.rows, rig.profile) + "<R>") << why;
        EXPECT_EQ(rig.atQuestion.size(), c.pause ? 1u : 0u) << why;
    }
    // Two across with a single label: the right part of every line stays blank.
    Rig rig({"|0001|", "AB"}, 1, 2);
    // Each line is 71 characters wide: 35 for the first label, then 36 blanks for the gap and the
    // second label.
    EXPECT_EQ(rig.print(), "<R><6><P1>    1 " + std::string(29, ' ') + std::string(36, ' ') +
                               "\r\n<R><6><P1>AB" + std::string(69, ' ') + "\r\n\r\n<R>");
}

TEST(PrintLoop, KeyDuringRowThreeAsksBeforeRowFour) {
    Rig rig({"A", "B", "C", "D", "E"}, 5);
    const LabelDesign& d = rig.design;
    // The 2 must be dropped, not taken as the answer.
    rig.interruptAt = rows(d, 1, 5, 1, 3, rig.profile).size();
    rig.interruptKey = "2";
    // The first answer is for the automatic question after row 2, the second for the one the key
    // brings after row 3. If the 2 were taken as an answer, the run would stop there with three
    // rows printed.
    const std::string& out = rig.print({"1<enter>", "1<enter>"});
    EXPECT_EQ(out, rows(d, 1, 5, 1, 5, rig.profile) + "<R>");
    EXPECT_EQ(rig.atQuestion, (std::vector<std::string>{rows(d, 1, 5, 1, 2, rig.profile),
                                                        rows(d, 1, 5, 1, 3, rig.profile)}));
}

TEST(PrintLoop, AbortEndsAtOnceWithoutReset) {
    Rig rig({"%F=NAMES %L=1", "B", "C", "D", "E"}, 5);
    rig.mergeFile("A1\r\nA2\r\n");
    const std::string& out = rig.print({"2<enter>"});
    // The loop writes each record into the design itself. After the abort the design still holds
    // A1, so it can be used to compose the two rows that were printed.
    EXPECT_EQ(out, rows(rig.design, 1, 5, 1, 2, rig.profile));
    EXPECT_EQ(rig.design.line(1).text, "A1");
}

TEST(PrintLoop, ContinueOrAbortAsksUntilOneOrTwo) {
    // The # signs show what is overwritten. The question and its field take columns 27 to 54, but
    // clearing them blanks 25 to 54, two columns more on the left.
    const std::string left(24, '#'), blanked(30, ' ');
    struct Case {
        const char* keys;
        bool goOn;
        std::string row22; // once the question is blanked
    } cases[] = {
        {"1<enter>", true, left + blanked + std::string(26, '#')},
        {"2<tab>", false, left + blanked + std::string(26, '#')},
        // Every further field opens just after the previous one.
        {"<enter><esc>x1<enter>", true, left + blanked + " 1" + std::string(24, '#')},
        {"5<enter>2<enter>", false, left + blanked + "2" + std::string(25, '#')},
    };
    for (const auto& c : cases) {
        VirtualConsole con;
        FieldEditor editor(con, ScreenColors{}, CursorLines::colour());
        con.placeCursor(22, 1);
        con.print(std::string(80, '#'));
        std::vector<std::string> seen;
        con.onKeyRead([&] { seen.push_back(con.screen().text(22)); });
        con.type(c.keys);
        EXPECT_EQ(askContinueOrAbort(editor), c.goOn) << c.keys;
        EXPECT_EQ(con.pendingKeys(), 0u) << c.keys;
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), std::string(26, '#') + kQuestion + " " + std::string(26, '#'));
        // Clearing stops at column 54, so answers typed in later fields stay: after 5 and Enter
        // the next field is at column 55, and the 2 typed there is still seen.
        EXPECT_EQ(con.screen().text(22), c.row22) << c.keys;
    }
}

TEST(PrintLoop, MergeRecords) {
    using Texts = std::vector<std::string>;
    // What one pass over the label should print: its number of labels and the merged lines.
    struct Pass {
        int count;
        Texts texts; // replacing lines 2.. (fewer: the rest stay as they were)
    };
    const std::string records = "A1\r\nA2\r\nB1\r\nB2\r\nC1\r\nC2";
    const std::vector<Pass> abc = {{2, {"A1", "A2"}}, {2, {"B1", "B2"}}, {2, {"C1", "C2"}}};
    // Byte 26 ends the data, so records after it are not read. An empty file still gives one pass
    // with the design's own texts. A count of 0 prints nothing, but its record is read all the
    // same. Counts may be untidy: 2.5 is taken as 2 and abc as 0.
    struct Case {
        const char* name;
        std::string directive;
        std::string file;
        // The run's own number of labels, which counts only where the directive has no %N;
        // otherwise the file gives the number for each pass.
        int count;
        std::vector<Pass> passes;
    } cases[] = {
        {"CR LF", "%F=NAMES %L=2", records + "\r\n", 2, abc},
        {"no last line end", "%F=NAMES %L=2", records, 2, abc},
        {"byte 26 at the end", "%F=NAMES %L=2", records + "\r\n\x1a", 2, abc},
        {"LF alone", "%F=NAMES %L=2", "A1\nA2\nB1\nB2\nC1\nC2\n", 2, abc},
        {"byte 26 inside",
         "%F=NAMES %L=2",
         "A1\r\nA2\r\nB1\r\nB2\r\n\x1a"
         "C1\r\nC2\r\n",
         2,
         {{2, {"A1", "A2"}}, {2, {"B1", "B2"}}}},
        {"counts",
         "%F=NAMES %N %L=2",
         "2\r\nA1\r\nA2\r\n0\r\nB1\r\nB2\r\n1\r\nC1\r\nC2\r\n",
         7,
         {{2, {"A1", "A2"}}, {0, {"B1", "B2"}}, {1, {"C1", "C2"}}}},
        {"pause in a later pass",
         "%N %L=2 %F=NAMES",
         "1\r\nA1\r\nA2\r\n3\r\nB1\r\nB2\r\n",
         7,
         {{1, {"A1", "A2"}}, {3, {"B1", "B2"}}}},
        {"empty file", "%F=NAMES %L=2", "", 2, {{2, {}}}},
        {"ends inside a record",
         "%F=NAMES %L=2",
         "A1\r\nA2\r\nB1",
         2,
         {{2, {"A1", "A2"}}, {2, {"B1"}}}},
        {"ends after a count",
         "%N %L=2 %F=NAMES",
         "1\r\nA1\r\nA2\r\n3",
         2,
         {{1, {"A1", "A2"}}, {3, {}}}},
        {"counts alone", "%N %F=NAMES", "2.5\r\nabc\r\n 3 \r\n", 9, {{2, {}}, {0, {}}, {3, {}}}},
    };
    for (const auto& c : cases) {
        Rig rig({"|0001|", c.directive, "OLD3", "FOUR", "FIVE"}, c.count);
        rig.mergeFile(c.file);
        LabelDesign d = rig.design;
        std::string want, atPause;
        bool paused = false;
        for (const Pass& pass : c.passes) {
            // d is not reset between passes, so a line that the record lacks keeps its earlier
            // text: after A1 and A2, a lone B1 prints B1 with A2.
            for (std::size_t k = 0; k < pass.texts.size(); ++k)
                d.line(2 + static_cast<int>(k)).text = pass.texts[k];
            // The question comes once in a run, after row 2 of the first pass that has two rows.
            // Everything from the passes before it has reached the device by then.
            if (!paused && pass.count >= 2) {
                paused = true;
                atPause = want + rows(d, 1, pass.count, 1, 2, rig.profile);
            }
            want += rows(d, 1, pass.count, 1, pass.count, rig.profile);
        }
        const std::string& out =
            rig.print(paused ? std::vector<std::string>{"1<enter>"} : std::vector<std::string>{});
        EXPECT_EQ(out, want + "<R>") << c.name;
        EXPECT_EQ(rig.atQuestion,
                  paused ? std::vector<std::string>{atPause} : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(rig.design.line(2).text, d.line(2).text) << c.name; // the last record stays
        EXPECT_EQ(rig.design.line(3).text, d.line(3).text) << c.name;
    }
}

TEST(PrintLoop, RecordLinesBeyondTheLastSlotAreDropped) {
    Rig rig({"A", "B", "C", "D", "%F=NAMES %L=9"}, 1);
    std::string file;
    for (char rec : {'P', 'Q'})
        for (int k = 1; k <= 9; ++k)
            file += std::string(1, rec) + std::to_string(k) + "\r\n";
    rig.mergeFile(file);
    const std::string& out = rig.print();
    LabelDesign d = rig.design;
    d.line(5).text = "P1";
    std::string want = rows(d, 1, 1, 1, 1, rig.profile);
    d.line(5).text = "Q1";
    EXPECT_EQ(out, want + rows(d, 1, 1, 1, 1, rig.profile) + "<R>");
    EXPECT_EQ(rig.design.line(12).text, "Q8");
}

TEST(PrintLoop, DirectiveThatReadsNothingRepeatsUntilAborted) {
    Rig rig({"%F=NAMES", "B", "C", "D", "E"}, 1);
    rig.mergeFile("never read\r\n");
    // With neither %L nor %N a pass takes nothing from the file and never reaches its end. Passes
    // of one row bring no question of their own, so this key after two of them is the way to stop.
    rig.interruptAt = 2 * rows(rig.design, 1, 1, 1, 1, rig.profile).size();
    rig.interruptKey = "x";
    const std::string& out = rig.print({"2<enter>"});
    EXPECT_EQ(out, rows(rig.design, 1, 1, 1, 1, rig.profile) +
                       rows(rig.design, 1, 1, 1, 1, rig.profile));
}

TEST(PrintLoop, DirectiveThatReadsNothingAndPrintsNothingEnds) {
    Rig rig({"%F=NAMES", "B", "C", "D", "E"}, -5);
    rig.mergeFile("never read\r\n");
    // Such a pass changes nothing, so repeating it would never end; the loop must notice this
    // without a key.
    EXPECT_EQ(rig.print(), "<R>");
}

// Reading /proc/self/mem fails at once: nothing of the half-read pass is printed.
// A stream that gives `bytes`, then fails with an I/O error.
std::FILE* failingAfter(std::string bytes) {
    struct Source {
        std::string bytes;
        std::size_t at = 0;
    };
    // The functions left null make a stream that can be read but not positioned.
    cookie_io_functions_t io{};
    io.read = [](void* c, char* buf, std::size_t size) -> ssize_t {
        auto* src = static_cast<Source*>(c);
        if (src->at >= src->bytes.size()) {
            // The reason the tests expect, Input/output error, is the system's text for EIO.
            errno = EIO;
            return -1;
        }
        std::size_t n = std::min(size, src->bytes.size() - src->at);
        std::memcpy(buf, src->bytes.data() + src->at, n);
        src->at += n;
        return static_cast<ssize_t>(n);
    };
    // The Source belongs to the stream and is freed when that is closed.
    io.close = [](void* c) {
        delete static_cast<Source*>(c);
        return 0;
    };
    return ::fopencookie(new Source{std::move(bytes)}, "r", io);
}

// A read error in the middle of the file: what was read printed, then the
// file and the reason on the screen until acknowledged, and the run ends as
// a Give up does (no reset code).
TEST(PrintLoop, AReadErrorInTheMiddleOfTheMergeFileIsShown) {
    Rig rig({"%F=NAMES %L=1", "B", "C", "D", "E"}, 1);
    // No file is written here; the name in the directive serves only for the message.
    rig.run.merge = findMergeDirective(rig.design);
    rig.injected = MergeFile::fromReader(TextReader::fromStream(failingAfter("Ann\r\nBob\r\n")),
                                         MergeFormat::Lines);
    const std::string& out = rig.print({"<enter>"});
    EXPECT_NE(out.find("Ann"), std::string::npos);
    EXPECT_NE(out.find("Bob"), std::string::npos);
    // A run that reaches its end sends the reset code last, so its absence shows that the loop
    // broke off.
    EXPECT_FALSE(out.ends_with("<R>")) << "the run went on to its end";
    ASSERT_FALSE(rig.ended);
    EXPECT_EQ(rig.ended.reason(), "Input/output error");
    EXPECT_EQ(rig.con.screen().text(23, 1, 56),
              "Merge file NAMES could not be read: Input/output error. ");
}

// Reading /proc/self/mem fails at once: nothing of the half-read pass is printed.
TEST(PrintLoop, MergeFileThatCannotBeReadEndsTheRunWithTheReason) {
    Rig rig({"%F=/proc/self/mem %L=1", "B", "C", "D", "E"}, 3);
    // This path can be opened, so print() gets a file and the failure comes at the first read,
    // inside the loop.
    rig.run.merge = findMergeDirective(rig.design);
    EXPECT_EQ(rig.print({"<enter>"}), "");
    ASSERT_FALSE(rig.ended);
    EXPECT_EQ(rig.ended.reason(), "Input/output error");
}

TEST(PrintLoop, LongMergeLinesAreCutByTheField) {
    Rig rig({"%F=NAMES %L=1", "B", "C", "D", "E"}, 1);
    // The expected line goes out at pitch 8. At 10 cpi its field holds 35 characters.
    for (int k = 5; k <= 8; ++k)
        rig.profile.pitches[static_cast<std::size_t>(k - 1)].cpi = 10;
    std::string line(200000, '\xdb');
    line[3] = '\x1b';
    line[7] = '\0'; // dropped by the reader
    rig.mergeFile(line + "\r\n");
    const std::string& out = rig.print();
    std::string first = "\xdb\xdb\xdb\x1b" + std::string(31, '\xdb');
    // The escape byte stays in the text and the zero byte leaves no gap, so 3 + 1 + 31 characters
    // fill the field. With 10 for the three codes and 2 for the line end that makes 47.
    EXPECT_EQ(out.substr(0, 47), "<R><6><P8>" + first + "\r\n");
    EXPECT_LT(out.size(), 1000u);
}

TEST(PrintLoop, RefusedLineEndsTheRunWithAMessage) {
    Rig rig({"%F=NAMES %L=1", "B", "C", "D", "E"}, 5);
    rig.design.line(3).pitch = "9";
    rig.mergeFile("A1\r\n");
    const std::string& out = rig.print({"<enter>"});
    const LabelDesign& d = rig.design;
    std::string want =
        composeLabelLine(d.line(1), {.lineNumber = 1, .lineCount = 5, .labelCount = 5}, rig.profile)
            .bytes +
        composeLabelLine(d.line(2), {.lineNumber = 2, .lineCount = 5, .labelCount = 5}, rig.profile)
            .bytes +
        "<R><6>";
    EXPECT_EQ(out, want);
    ASSERT_FALSE(rig.row10.empty());
    // The row is taken as it was at the last key read, when the message was waiting for Enter.
    EXPECT_EQ(rig.row10.back(), at(25, "Line is too long for label."));
    EXPECT_TRUE(rig.atQuestion.empty());
}

TEST(PrintLoop, WriteErrorRetriedGivesTheUndisturbedStream) {
    std::string undisturbed;
    {
        Rig rig({"A", "No. |0001|", "", "D", "E"}, 100);
        undisturbed = rig.print({"1<enter>"});
    }
    Rig rig({"A", "No. |0001|", "", "D", "E"}, 100);
    // Call 1 fails and its retry, call 2, succeeds. Call 3 fails and so does its retry, which
    // gives three errors in all. No byte may be lost or sent twice on the way.
    rig.mem.sink->failOn = [](std::size_t call) { return call == 1 || call == 3 || call == 4; };
    int errors = 0;
    // The handler counts the error and returns true, which means try again.
    rig.mem.device.setErrorHandler([&](const std::string&) { return ++errors > 0; });
    EXPECT_EQ(rig.print({"1<enter>"}), undisturbed);
    EXPECT_EQ(errors, 3);
    EXPECT_GT(rig.mem.sink->calls, 5u); // the buffer was written out mid-run too
}

TEST(PrintLoop, WriteErrorGivenUpEndsTheRun) {
    {
        Rig rig({"%F=NAMES %L=1", "No. |0001|", "", "D", "E"}, 100);
        rig.mergeFile("A1\r\nA2\r\n");
        // The first write is the flush before the question, so failing the second lets rows 1 and
        // 2 through and nothing more.
        rig.mem.sink->failOn = [](std::size_t call) { return call == 2; };
        rig.mem.device.setErrorHandler([](const std::string&) { return false; });
        const std::string& out = rig.print({"1<enter>"});
        EXPECT_EQ(out, rows(rig.design, 1, 100, 1, 2, rig.profile));
        EXPECT_EQ(rig.mem.sink->calls, 2u); // nothing tried after giving up
    }
    {
        Rig rig({"A", "B", "C", "D", "E"}, 5); // given up before the question: none comes
        rig.mem.sink->failOn = [](std::size_t call) { return call == 1; };
        rig.mem.device.setErrorHandler([](const std::string&) { return false; });
        EXPECT_EQ(rig.print(), "");
        EXPECT_TRUE(rig.atQuestion.empty());
    }
}

// Takes bytes until `limit` have been written, then fails once.
struct FailAtByte : ByteSink {
    // Belongs to the test and has to outlive the sink.
    std::string* out;
    std::size_t limit;
    bool failed = false;
    FailAtByte(std::string* o, std::size_t l) : out(o), limit(l) {}
    Result<std::size_t> write(std::string_view bytes) override {
        if (!failed && out->size() + bytes.size() > limit) {
            // With a limit of 10, 8 bytes written and 5 offered, 2 are taken. The next call finds
            // no room left and fails, and from then on everything is accepted. The device must
            // therefore go on after a short write with just the bytes not yet taken.
            std::size_t part = limit - out->size();
            if (part > 0) {
                out->append(bytes.substr(0, part)); // a short write, then the error
                return part;
            }
            failed = true;
            return fail("No space left on device");
        }
        out->append(bytes);
        return bytes.size();
    }
};

TEST(PrintLoop, WriteErrorAtEveryPointOfAMergeRun) {
    const std::vector<std::string> texts = {"%F=NAMES %L=1", "No. |0001|", "", "D", "E"};
    const std::string records = "A1\r\nB2\r\nC3\r\n";
    std::string undisturbed;
    {
        Rig rig(texts, 2);
        rig.mergeFile(records);
        undisturbed = rig.print({"1<enter>"});
    }
    ASSERT_GT(undisturbed.size(), 100u);
    // Stops one short of the full length, since with a limit of all the bytes the sink would never
    // fail.
    for (std::size_t at = 0; at < undisturbed.size(); ++at) {
        SCOPED_TRACE("write error after byte " + std::to_string(at));
        for (bool retry : {true, false}) {
            Rig rig(texts, 2);
            rig.mergeFile(records);
            std::string got;
            // This run has a device of its own in place of the Rig's, so the loop is called
            // directly and not through print().
            OutputDevice device(std::make_unique<FailAtByte>(&got, at), "test");
            device.setErrorHandler([&](const std::string& why) {
                return askRetry(rig.editor, "Printer error: " + why + ".", "Give up");
            });
            rig.retryAnswer = retry ? "1<enter>" : "2<enter>";
            std::optional<MergeFile> file = std::move(*openMergeFile(rig.run.merge.fileName));
            // The automatic question comes only while the error has not ended the run.
            rig.con.onKeyRead(nullptr);
            std::vector<std::string> answers;
            rig.con.onKeyRead([&] {
                const ScreenModel& screen = rig.con.screen();
                // The hook also runs for the key reads that take up the answer itself. Typing only
                // when no key is waiting keeps a second answer from being queued behind the first.
                if (screen.text(24).find("<1> Retry") != std::string::npos &&
                    rig.con.pendingKeys() == 0)
                    rig.con.type(rig.retryAnswer), ++rig.retryPrompts;
                else if (screen.text(22, 27, 27) == kQuestion && rig.con.pendingKeys() == 0 &&
                         screen.text(22, 54, 1) == " ")
                    rig.con.type("1<enter>");
            });
            runPrintLoop(rig.editor, rig.design, rig.run, std::move(file), rig.profile, device);
            // Anything still buffered would come out here: after a retry nothing may be missing,
            // and after giving up nothing may be added.
            device.flush();
            EXPECT_EQ(rig.retryPrompts, 1);
            EXPECT_EQ(openFiles(), rig.filesBefore) << "merge file left open";
            if (retry) {
                EXPECT_EQ(got, undisturbed);
            } else {
                EXPECT_EQ(got, undisturbed.substr(0, at)); // nothing after giving up
            }
        }
    }
}

// A print job's title says what it holds: rows are filled two across, and
// a merge counts the records that print.
TEST(RunTitle, CountsWhatTheRunPrints) {
    // Without records across, each pass fills its rows: 2, 0 and 3 labels two across print 2 + 0 +
    // 4 = 6, and the record with 0 is not counted. With records across, they share rows and the
    // sum stays 2 + 0 + 3 = 5. A count below the labels across is not rounded up.
    struct Case {
        int count, across;
        const char* merge; // null: no merge file
        bool readsCount;
        const char* title;
        bool recordsAcross = false;
    } cases[] = {
        {3, 2, nullptr, false, "A.LBL, 4 labels"},
        {1, 2, nullptr, false, "A.LBL, 1 label"},
        {-5, 1, nullptr, false, "A.LBL, 0 labels"},
        {1, 1, "Ann\r\nBo\r\nCy\r\n", false, "A.LBL, 3 labels, 3 records"},
        {9, 2, "2\r\nAnn\r\n0\r\nBo\r\n3\r\nCy\r\n", true, "A.LBL, 6 labels, 2 records"},
        {2, 1, "", false, "A.LBL, 2 labels, 1 record"}, // an empty file: one pass
        {2, 3, nullptr, false, "A.LBL, 2 labels"},      // a count below the labels across
        {7, 3, nullptr, false, "A.LBL, 9 labels"},
        // Records across: blank labels at the end are not counted.
        {1, 2, "Ann\r\nBo\r\nCy\r\n", false, "A.LBL, 3 labels, 3 records", true},
        {9, 4, "2\r\nAnn\r\n0\r\nBo\r\n3\r\nCy\r\n", true, "A.LBL, 5 labels, 2 records", true},
    };
    for (const Case& c : cases) {
        PrintRun run;
        run.labelCount = c.count;
        run.across = c.across;
        run.merge.readsCount = c.readsCount;
        run.merge.recordsAcross = c.recordsAcross;
        run.merge.linesPerRecord = 1;
        run.merge.directiveLine = 1;
        std::optional<MergeFile> file;
        // No file and an empty file differ: without a file the title names no records, while an
        // empty one counts as one.
        if (c.merge) file = MergeFile::fromText(c.merge, MergeFormat::Lines);
        EXPECT_EQ(runTitle("A.LBL", measureRun(run, std::move(file))), c.title) << c.title;
    }
    // Nothing is read from the file in a pass, so there is no total to give and the title names
    // the labels of one pass.
    PrintRun endless;
    endless.labelCount = 2;
    endless.merge.directiveLine = 1;
    EXPECT_EQ(
        runTitle("A.LBL", measureRun(endless, MergeFile::fromText("x\r\n", MergeFormat::Lines))),
        "A.LBL, 2 labels a pass, until stopped");
}

} // namespace
} // namespace tagwell
