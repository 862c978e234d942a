// No command writes over a file it reads, nor empties an output before it
// has something to put there, nor leaves half a picture behind.
#include "steps.h"

#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

namespace tagwell::e2e {
namespace {

// Each test builds its own workspace, runs the real binary through a shell and then compares bytes
// on disk, so a command that reports an error but has already damaged a file still fails.
// KeptWorkspace lays out the inputs and an earlier output, and files() takes the snapshot that
// later reads are held against. The cases reach a file by its own name, by links and by standard
// input, and also cover a run that fails before its first row and a disk that fills up.
const std::string kLabel = " 5 \r\n\"1\",\"Y\",\"A\"\r\nNo. |0001|\r\n\"1\",\"N\",\"\"\r\n"
                           "%F=NAMES.TXT %L=2\r\n\"1\",\"N\",\"\"\r\nstreet\r\n"
                           "\"1\",\"N\",\"\"\r\n\r\n\"3\",\"Y\",\"\"\r\nFragile\r\n";

struct KeptWorkspace : Workspace {
    KeptWorkspace() {
        writeProfile();
        write("ASSET.LBL", kLabel);
        // Two lines make one record under the label's %L=2, so a run of one label per record is a
        // single row; the --from-row cases below count on that.
        write("NAMES.TXT", "Ann\r\n1 High St\r\n");
        write("n", "7\n");
        // The hex escape ends at the @, which is no hex digit, so this is ESC @ followed by "run".
        write("run.prn", "\x1b@run\r\n");
        write("prev.prn", "an earlier run\r\n");
    }
    // A write through a hard link or symlink to one of these names shows here too, as both lead to
    // the same contents. A case that puts another input at risk needs its name added to the list.
    std::map<std::string, std::string> files() const {
        std::map<std::string, std::string> all;
        for (const char* name :
             {"ASSET.LBL", "tagwell.cfg", "NAMES.TXT", "n", "run.prn", "prev.prn"})
            all[name] = read(name);
        return all;
    }
};

TEST(KeptFilesE2E, NoCommandWritesOverItsOwnInputs) {
    KeptWorkspace ws;
    // A hard link shares the file but no part of its name, so comparing paths, even resolved ones,
    // cannot reveal the clash.
    ASSERT_EQ(::link((ws.path() / "NAMES.TXT").c_str(), (ws.path() / "hard.png").c_str()), 0);
    std::filesystem::create_symlink("tagwell.cfg", ws.path() / "cfg.png");
    const auto before = ws.files();
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"preview ASSET -o ASSET.LBL", "preview: output file ASSET.LBL is ASSET.LBL"},
        {"preview ASSET -o tagwell.cfg", "output file tagwell.cfg is tagwell.cfg"},
        {"preview ASSET -o cfg.png", "output file cfg.png is tagwell.cfg"},
        {"preview ASSET --merge NAMES.TXT -o hard.png", "output file hard.png is NAMES.TXT"},
        {"preview ASSET --serial-file n -o n", "output file n is n"},
        {"preview ASSET --merge - -o NAMES.TXT <NAMES.TXT",
         "output file NAMES.TXT is the standard input"},
        {"render run.prn -o run.prn", "render: output file run.prn is run.prn"},
        {"render run.prn -o cfg.png", "output file cfg.png is tagwell.cfg"},
        {"render - -o run.prn <run.prn", "output file run.prn is the standard input"},
        {"print ASSET --merge - /OUT=NAMES.TXT <NAMES.TXT",
         "output file NAMES.TXT is the standard input"},
        {"print ASSET --merge - /OUT=/dev/stdin <NAMES.TXT",
         "output file /dev/stdin is the standard input"},
        {"print ASSET --merge - --out hard.png <NAMES.TXT", "output file hard.png is"},
    };
    for (const auto& c : cases) {
        // The case's line goes to the shell unquoted, so that its <NAMES.TXT acts as a
        // redirection.
        Ran run = shell(ws, std::string("\"$TAGWELL\" ") + c.line);
        EXPECT_EQ(run.status, 1) << c.line << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.line << ": " << run.err;
        // Checked after each case against the one snapshot, so the first failure reported names
        // the command that did the damage.
        EXPECT_EQ(ws.files(), before) << c.line;
    }
}

// A typo in /OUT= must not wipe a design; any other file is made anew.
TEST(KeptFilesE2E, TheScreensRefuseALabelFileAsTheirOutput) {
    KeptWorkspace ws;
    // A second label that nothing in the command mentions except /OUT=, so the refusal cannot
    // depend on the file being in use as an input.
    ws.write("other.lbl", kLabel);
    // The link's own name ends in .prn; only its target shows that it is a label.
    std::filesystem::create_symlink("ASSET.LBL", ws.path() / "labels.prn");
    for (const char* name : {"ASSET.LBL", "other.lbl", "labels.prn"}) {
        Ran run = shell(ws, std::string("\"$TAGWELL\" /OUT=") + name);
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(run.err, std::string("tagwell: output device ") + name +
                               ": that is a label file, which printing would destroy; name "
                               "another file\n");
    }
    EXPECT_EQ(ws.read("ASSET.LBL"), kLabel);
    EXPECT_EQ(ws.read("other.lbl"), kLabel);
}

// The output is made anew only once the first row is ready: a run that has
// nothing to send is an input error, not a printer failure to go on from.
TEST(KeptFilesE2E, ARunWithNothingToSendLeavesTheOutputAsItWas) {
    // /proc/self/mem can be opened but fails on its first read, so that case gets past the open
    // before it goes wrong.
    KeptWorkspace ws;
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {
        {"print ASSET --merge /proc/self/mem /OUT=prev.prn",
         "tagwell print: /proc/self/mem: Input/output error; nothing was printed\n"},
        {"print ASSET --from-row 3 /OUT=prev.prn",
         "tagwell print: --from-row 3: the run has only 1 row; nothing was printed\n"},
    };
    for (const auto& c : cases) {
        Ran run = shell(ws, std::string("\"$TAGWELL\" ") + c.line);
        EXPECT_EQ(run.status, 1) << c.line;
        EXPECT_EQ(run.err, c.says);
        EXPECT_EQ(ws.read("prev.prn"), "an earlier run\r\n") << c.line;
    }
    // One past the last row is the final reset alone, as a resume sends it.
    Ran last = shell(ws, "\"$TAGWELL\" print ASSET --from-row 2 --quiet /OUT=prev.prn");
    EXPECT_EQ(last.status, 0) << last.err;
    // The earlier text is gone and two bytes stand in its place: with one row, --from-row 2 is
    // accepted and replaces the file, while 3 is refused and leaves it.
    EXPECT_EQ(ws.read("prev.prn"), "\x1b@");
}

TEST(KeptFilesE2E, APictureThatDoesNotFitLeavesTheOldOneWhole) {
    KeptWorkspace ws;
    SmallDisk small(ws, "small", "64k");
    // Mounting a tmpfs takes rights that not every machine grants, so the test is skipped there
    // rather than failed.
    if (!small.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    Ran first = shell(ws, "\"$TAGWELL\" preview ASSET --dpi 30 -q -o small/p.png");
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string old = ws.read("small/p.png");
    // Four times the size of the disk, to use up whatever room the first picture left.
    ws.write("small/filler", std::string(256 * 1024, 'x'));
    // Ten times the dpi both ways is about a hundred times the pixels of the first picture.
    Ran full = shell(ws, "\"$TAGWELL\" preview ASSET --dpi 300 -q -o small/p.png");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "tagwell preview: small/p.png: No space left on device\n");
    EXPECT_EQ(ws.read("small/p.png"), old);
    // Bytes 1 to 3 of a PNG file spell its name; without this check, two equal reads of something
    // that is no picture would pass.
    EXPECT_EQ(old.substr(1, 3), "PNG");
}

} // namespace
} // namespace tagwell::e2e
