/*
 * Checks how the port's settings travel between text, files, flags and the PortOptions fields.
 * Text goes through parse_options, files through load_options and save_options, and arguments
 * through parse_command_line; in each case the fields are compared with what was given, and bad
 * input must come back as problem lines. The table tests walk port_option_table itself, so a new
 * row is tested without a new case here, and the help, man pages and readme must agree with it.
 * The file tests work on relative names inside a TempGameDir.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/port/port_command_line.h"
#include "platform/port/port_option_table.h"
#include "platform/port/port_options.h"
#include "support/fixtures.h"
#include "support/system_fixtures.h"

namespace {

// Binary mode keeps "\r\n" as it is, so texts can be compared byte for byte. A file that cannot be
// opened gives an empty string, not an error.
std::string file_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void put_text(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

TEST(PortOptions, DefaultsAreTheOriginalsBehaviourSaveTheSharpScale) {
    const PortOptions options;
    EXPECT_EQ(options.display, DisplayMode::fullscreen);
    // A size of 0 means that none was chosen; the help describes that default as the largest whole
    // multiple.
    EXPECT_EQ(options.window_width, 0);
    EXPECT_EQ(options.window_height, 0);
    EXPECT_EQ(options.scale, ScaleMode::sharp);
    EXPECT_EQ(options.focus_loss, FocusLoss::quit);
    EXPECT_TRUE(options.pause_key);
    EXPECT_FALSE(options.vsync);
}

TEST(PortOptions, ParsesEveryKeyWithCommentsBlanksAndSpaces) {
    PortOptions options;
    // The text mixes the forms a hand-edited file may take: leading blanks, no blanks round the
    // equals sign, a tab before it, a "\r\n" ending, and a last line with no line end.
    const auto problems = parse_options("# comment\n\n  display=window \r\nwindow_width = 1280\nwindow_height\t= 960\n"
                                        "scale = integer\nfocus_loss = pause\npause_key = off\nvsync = on",
                                        "wendrix2.cfg", options);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(options.display, DisplayMode::window);
    EXPECT_EQ(options.window_width, 1280);
    EXPECT_EQ(options.window_height, 960);
    EXPECT_EQ(options.scale, ScaleMode::integer);
    EXPECT_EQ(options.focus_loss, FocusLoss::pause);
    EXPECT_FALSE(options.pause_key);
    EXPECT_TRUE(options.vsync);
}

TEST(PortOptions, EachProblemIsOneLineNamingFileLineAndKeyAndKeepsTheDefault) {
    // The message may be just the start of the expected line, because the test compares it as a
    // prefix. Cases that stop after the key leave out the list of allowed values.
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"colour = blue", "wendrix2.cfg:1: unknown key 'colour'"},
        {"\nscale = blurry", "wendrix2.cfg:2: bad value 'blurry' for key 'scale' (sharp|integer|nearest); the default is used"},
        {"window_width = 12", "wendrix2.cfg:1: bad value '12' for key 'window_width'"},
        {"window_width = 640px", "wendrix2.cfg:1: bad value '640px' for key 'window_width'"},
        {"window_height = -480", "wendrix2.cfg:1: bad value '-480' for key 'window_height'"},
        {"vsync = yes", "wendrix2.cfg:1: bad value 'yes' for key 'vsync'"},
        {"# fine\n\n\nfullscreen", "wendrix2.cfg:4: not a 'key = value' line: 'fullscreen'"},
        {"focus_loss =", "wendrix2.cfg:1: bad value '' for key 'focus_loss'"},
        {"window_width = 99999", "wendrix2.cfg:1: bad value '99999' for key 'window_width' (0 or 64..16384); "
                                 "the default is used"},
    };
    for (const Case& c : cases) {
        PortOptions options;
        const auto problems = parse_options(c.text, "wendrix2.cfg", options);
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0].find('\n'), std::string::npos);
        EXPECT_EQ(problems[0].rfind(c.message, 0), 0u) << problems[0];
        // A refused value must not leave a trace in any field, so the whole struct is compared
        // with a fresh one.
        EXPECT_EQ(options, PortOptions{}) << c.text;
    }
}

// A bad line leaves what the lines before it gave, and says so.
TEST(PortOptions, ABadValueAfterAGoodOneKeepsTheGoodOneAndSaysSo) {
    PortOptions options;
    const auto problems = parse_options("scale = integer\nvsync = on\nscale = blurry\nvsync = maybe\n"
                                        "display = tv\nscale = nearest\nscale = huge",
                                        "wendrix2.cfg", options);
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0], "wendrix2.cfg:3: bad value 'blurry' for key 'scale' (sharp|integer|nearest); "
                           "'integer' of line 1 is kept");
    EXPECT_EQ(problems[1], "wendrix2.cfg:4: bad value 'maybe' for key 'vsync' (on|off); 'on' of line 2 is kept");
    EXPECT_EQ(problems[2], "wendrix2.cfg:5: bad value 'tv' for key 'display' (fullscreen|window); "
                           "the default is used");
    EXPECT_EQ(problems[3], "wendrix2.cfg:7: bad value 'huge' for key 'scale' (sharp|integer|nearest); "
                           "'nearest' of line 6 is kept");
    EXPECT_EQ(options.scale, ScaleMode::nearest);
    EXPECT_TRUE(options.vsync);
    EXPECT_EQ(options.display, DisplayMode::fullscreen);
}

TEST(PortOptions, GarbageNeverStopsTheRead) {
    std::string garbage;
    // 37 is odd, so i * 37 modulo 256 runs through all the byte values, twice in 512 steps. Zero
    // bytes, line ends, '#' and '=' are therefore among them. The line end added after the garbage
    // keeps its last line from swallowing the good setting.
    for (int i = 0; i < 512; ++i) garbage += static_cast<char>((i * 37) & 0xFF);
    PortOptions options;
    parse_options(garbage + "\nscale = nearest\n", "wendrix2.cfg", options);
    EXPECT_EQ(options.scale, ScaleMode::nearest);
}

TEST(PortOptions, AMissingFileIsWrittenWithEveryKeyAndACommentAboveEach) {
    TempGameDir dir;
    PortOptions options;
    // Loading reports the missing file through exists, without a problem line; it is the save that
    // follows which writes it.
    const OptionsLoad load = load_options(options_file_name, options);
    EXPECT_FALSE(load.exists);
    EXPECT_TRUE(load.problems.empty());
    EXPECT_TRUE(save_options(options_file_name, options).ok());

    const std::string text = file_text(options_file_name);
    for (const char* key : {"display", "window_width", "window_height", "scale", "focus_loss", "pause_key", "vsync"}) {
        // The leading line end ties the match to the start of a line, so a key's name inside a
        // comment does not count.
        const size_t at = text.find(std::string("\n") + key + " = ");
        ASSERT_NE(at, std::string::npos) << key;
        // Searching back from just before the match finds the line end ahead of the previous line,
        // so comment + 1 is that line's first character. If the previous line opens the file,
        // rfind gives npos, and npos + 1 wraps to 0, which is still right.
        const size_t comment = text.rfind('\n', at - 1);
        EXPECT_EQ(text[comment + 1], '#') << key;
    }
    PortOptions again;
    // Starting from a value that is not the default shows that the written file really sets the
    // key on reading.
    again.vsync = true;
    EXPECT_TRUE(load_options(options_file_name, again).problems.empty());
    EXPECT_EQ(again, PortOptions{});
    // No side file may stay behind under this name after a save.
    EXPECT_FALSE(file_exists(std::string(options_file_name) + ".new"));
}

TEST(PortOptions, SavingRewritesOnlyChangedKeysAndKeepsEverythingElse) {
    TempGameDir dir;
    // The two problems are the unknown colour key and the bad vsync value. They are treated
    // differently on saving: the unknown line is kept as it stands, while "maybe" gives way to
    // "off", the value in force. The odd spacing and "\r\n" of the scale line must survive because
    // its value did not change.
    const std::string before = "# mine\nscale=integer   \r\nwindow_width = 640\n  # about the height\n"
                               "window_height = 480\ncolour = blue\nvsync = maybe\n# the end";
    put_text(options_file_name, before);
    PortOptions options;
    EXPECT_EQ(load_options(options_file_name, options).problems.size(), 2u);
    options.window_width = 1920;
    options.window_height = 1440;
    EXPECT_TRUE(save_options(options_file_name, options).ok());
    const std::string after = file_text(options_file_name);
    // This compares a prefix, since keys the file lacked are added after the old text. The old
    // last line had no line end and must gain one first, or the first added key would become part
    // of that comment.
    EXPECT_EQ(after.rfind("# mine\nscale=integer   \r\nwindow_width = 1920\n  # about the height\n"
                          "window_height = 1440\ncolour = blue\nvsync = off\n# the end\n",
                          0),
              0u)
        << after;
    EXPECT_NE(after.find("\ndisplay = fullscreen\n"), std::string::npos);
    EXPECT_NE(after.find("\npause_key = on\n"), std::string::npos);

    // Nothing changed: the text stays as it is.
    EXPECT_TRUE(save_options(options_file_name, options).ok());
    EXPECT_EQ(file_text(options_file_name), after);
}

TEST(PortOptions, AReadOnlyFileIsNeverRewritten) {
    TempGameDir dir;
    put_text(options_file_name, "scale = nearest\n");
    // There is no check for root here, unlike for mode 0 further down. Root can open a 0444 file
    // for writing, so the refusal has to come from looking at the mode and not from a failed open.
    set_file_mode(options_file_name, 0444);
    PortOptions options;
    EXPECT_TRUE(load_options(options_file_name, options).problems.empty());
    options.window_width = 1280;
    options.window_height = 960;
    EXPECT_EQ(save_options(options_file_name, options).fault, FileFault::read_only);
    EXPECT_EQ(file_text(options_file_name), "scale = nearest\n");
}

TEST(PortOptions, AnUnreadableFileGivesOneLineAndTheDefaults) {
    TempGameDir dir;
    std::filesystem::create_directory(options_file_name);  // exists, but cannot be read as a file
    PortOptions options;
    const OptionsLoad load = load_options(options_file_name, options);
    EXPECT_TRUE(load.exists);
    ASSERT_EQ(load.problems.size(), 1u);
    EXPECT_EQ(options, PortOptions{});
}

TEST(PortOptions, TheTextOfAnyEditorIsRead) {
    PortOptions options;
    // The text starts with a UTF-8 byte order mark, which must not become part of the first key.
    // The literal is split because the 'd' of display is a hex digit and would otherwise be read
    // as part of the last escape.
    const std::string text = "\xEF\xBB\xBF" "display = window\r\nscale = nearest\r\n";
    EXPECT_TRUE(parse_options(text, "wendrix2.cfg", options).empty());
    EXPECT_EQ(options.display, DisplayMode::window);
    EXPECT_EQ(options.scale, ScaleMode::nearest);
}

TEST(PortOptions, ProblemLinesStayShortAndFew) {
    PortOptions options;
    // A value of one mebibyte must be cut to its first 60 characters and three dots in the
    // message.
    const std::string huge(1 << 20, 'x');
    const std::vector<std::string> long_value = parse_options("scale = " + huge + "\n", "w.cfg", options);
    ASSERT_EQ(long_value.size(), 1u);
    EXPECT_EQ(long_value[0], "w.cfg:1: bad value '" + std::string(60, 'x') +
                                 "...' for key 'scale' (sharp|integer|nearest); the default is used");
    // The length of 14 is given because the text holds a zero byte, at which a plain C string
    // would end. Control bytes must come out as written escapes, so a message cannot send commands
    // to the terminal.
    const std::string binary("a\x01\x1b[2J\x7f" "b\0c = 1", 14);
    EXPECT_EQ(parse_options(binary, "w.cfg", options),
              std::vector<std::string>{"w.cfg:1: unknown key 'a\\x01\\x1b[2J\\x7fb\\x00c'"});
    std::string many;
    for (int i = 0; i < 25; ++i) many += "nonsense\n";
    const std::vector<std::string> problems = parse_options(many, "w.cfg", options);
    // Of 25 bad lines the first 20 are reported, and one closing line counts the other 5, which
    // makes 21.
    ASSERT_EQ(problems.size(), 21u);
    EXPECT_EQ(problems[19], "w.cfg:20: not a 'key = value' line: 'nonsense'");
    EXPECT_EQ(problems[20], "w.cfg: (5 more)");
}

TEST(PortOptions, FileProblemsSayWhy) {
    TempGameDir dir;
    PortOptions options;
    std::ofstream(options_file_name) << "scale = nearest\n";
    // The temporary stream above is closed at the end of its statement, so the text is on file
    // before the size is changed. Both reading and saving must refuse the 2 GiB file, each with
    // its own ending to the same reason.
    std::filesystem::resize_file(options_file_name, 2ull << 30);
    EXPECT_EQ(load_options(options_file_name, options).problems,
              std::vector<std::string>{"wendrix2.cfg: is larger than 16384 bytes, the most allowed; the defaults "
                                       "are used"});
    EXPECT_EQ(file_message(options_file_name, save_options(options_file_name, options)),
              "wendrix2.cfg: is larger than 16384 bytes, the most allowed, not rewritten");
    std::filesystem::remove(options_file_name);
    std::ofstream(options_file_name) << "scale = nearest\n";
    set_file_mode(options_file_name, 0444);
    options.vsync = true;
    EXPECT_EQ(file_message(options_file_name, save_options(options_file_name, options)),
              "wendrix2.cfg: is read-only, not rewritten");
    // Root may read a file whatever its mode, and some systems have no such modes; in both cases
    // the open would not be denied.
    if (files_have_modes() && !running_as_root()) {
        set_file_mode(options_file_name, 0);
        EXPECT_EQ(load_options(options_file_name, options).problems,
                  std::vector<std::string>{"wendrix2.cfg: cannot be opened: Permission denied; the defaults are "
                                           "used"});
    }
}

TEST(PortOptions, ALinkedFileStaysALink) {
    TempGameDir dir;
    std::ofstream("real.cfg") << "scale = nearest\n";
    if (!make_symlink("real.cfg", options_file_name)) GTEST_SKIP() << "this system makes no symbolic links";
    PortOptions options;
    options.vsync = true;
    // The save must write through the link into real.cfg. Renaming a new file over the link's own
    // name would replace the link and leave the target unchanged, which is why the target is then
    // read directly.
    EXPECT_TRUE(save_options(options_file_name, options).ok());
    EXPECT_TRUE(std::filesystem::is_symlink(options_file_name));
    PortOptions again;
    load_options("real.cfg", again);
    EXPECT_TRUE(again.vsync);
    std::filesystem::remove(options_file_name);
    // A link that points to itself can never be resolved, so the save must report the system's
    // reason and leave the link in place.
    ASSERT_TRUE(make_symlink(options_file_name, options_file_name));
    EXPECT_EQ(file_message(options_file_name, save_options(options_file_name, options)),
              "wendrix2.cfg: cannot be opened: Too many levels of symbolic links, not rewritten");
    EXPECT_TRUE(std::filesystem::is_symlink(options_file_name));
}

TEST(PortCommandLine, FlagsOverrideTheOptions) {
    PortOptions options;
    const char* argv[] = {"wendrix2",         "--window",         "--scale=nearest", "--focus-loss=pause",
                          "--pause-key=off", "--vsync=on", "--window-size=800x600"};
    // The count includes the program's name in argv[0], which is not treated as an option. One
    // --window-size flag fills both the width and the height.
    const CommandLine line = parse_command_line(7, argv, options);
    EXPECT_TRUE(line.problems.empty());
    EXPECT_FALSE(line.help);
    EXPECT_EQ(options.display, DisplayMode::window);
    EXPECT_EQ(options.scale, ScaleMode::nearest);
    EXPECT_EQ(options.focus_loss, FocusLoss::pause);
    EXPECT_FALSE(options.pause_key);
    EXPECT_TRUE(options.vsync);
    EXPECT_EQ(options.window_width, 800);
    EXPECT_EQ(options.window_height, 600);

    const char* back[] = {"wendrix2", "--fullscreen", "--help", "--version"};
    // The same options are passed again, so --fullscreen has to undo the earlier --window. Asking
    // for help does not end the parse: --version after it is still seen.
    const CommandLine again = parse_command_line(4, back, options);
    EXPECT_EQ(options.display, DisplayMode::fullscreen);
    EXPECT_TRUE(again.help);
    EXPECT_TRUE(again.version);
}

TEST(PortCommandLine, UnknownFlagsAndBadValuesAreProblemsAndChangeNothing) {
    PortOptions options;
    // Each argument after the program's name is one problem, which makes five. In 8x600 the height
    // alone would be allowed, but the pair is refused as a whole and neither field changes.
    const char* argv[] = {"wendrix2", "--scale=huge", "--window-size=800", "--window-size=8x600", "--frobnicate",
                          "game.dat"};
    const CommandLine line = parse_command_line(6, argv, options);
    EXPECT_EQ(line.problems.size(), 5u);
    EXPECT_EQ(options, PortOptions{});
    const std::string help = command_line_help();
    for (const char* flag : {"--fullscreen", "--window", "--window-size=", "--scale=", "--focus-loss=",
                             "--pause-key=", "--vsync=", "--help", "--version"}) {
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
    }
}

// Each value of each row reaches its field and reads back as it was given.
TEST(PortOptionTable, EveryValueOfEveryRowReadsBackAsGiven) {
    for (const PortOptionRow& row : port_option_table) {
        SCOPED_TRACE(row.key);
        std::vector<std::string> good;
        std::vector<std::string> bad = {"", "x"};
        if (row.kind == OptionKind::number) {
            // Zero is allowed beside the range from smallest to largest. With 64..16384 the values
            // 0, 64 and 16384 are good, while 63, 16385 and -1 are bad.
            good = {"0", std::to_string(row.smallest), std::to_string(row.largest)};
            bad.insert(bad.end(), {std::to_string(row.smallest - 1), std::to_string(row.largest + 1), "-1"});
        } else {
            for (const OptionChoice& choice : row.choices) good.push_back(choice.name);
            // set_option takes names exactly as spelled, so a trailing blank is refused here,
            // although parse_options trims one from a line.
            bad.push_back(std::string(row.choices.front().name) + " ");
        }
        for (const std::string& value : good) {
            PortOptions options;
            ASSERT_TRUE(set_option(options, row.key, value)) << value;
            EXPECT_EQ(option_text(options, row.key), value);
            PortOptions read;
            // Writing into an empty text gives a complete file, which must parse back to equal
            // options without a complaint.
            EXPECT_TRUE(parse_options(options_text("", options), "f", read).empty());
            EXPECT_EQ(read, options) << value;
        }
        for (const std::string& value : bad) {
            PortOptions options;
            EXPECT_FALSE(set_option(options, row.key, value)) << value;
            EXPECT_EQ(options, PortOptions{}) << value;
        }
    }
}

// The help is written by hand beside each flag: it must name the default the
// fields start with.
TEST(PortOptionTable, EveryFlagsHelpNamesItsDefault) {
    const PortOptions defaults;
    const std::string help = command_line_help();
    for (const PortOptionRow& row : port_option_table) {
        SCOPED_TRACE(row.key);
        const std::string value = option_text(defaults, row.key);
        for (const OptionChoice& choice : row.choices) {
            if (choice.flag == nullptr) continue;
            // The check works both ways: the default choice must be marked, and no other choice
            // may be.
            EXPECT_EQ(std::string(choice.flag_help).ends_with("(default)"), value == choice.name) << choice.flag;
            // The blank after the flag keeps --window from being found inside --window-size.
            EXPECT_NE(help.find(std::string("  ") + choice.flag + " "), std::string::npos);
        }
        if (row.flag == nullptr) continue;
        EXPECT_NE(help.find(std::string("  ") + row.flag + "="), std::string::npos);
        const std::string text = row.help;
        if (row.kind == OptionKind::number) {
            // A bare 0 would tell a reader little, so number rows must describe in words what the
            // default does.
            EXPECT_EQ(value, "0");
            EXPECT_NE(text.find("(default: the largest whole multiple"), std::string::npos);
        } else {
            EXPECT_TRUE(text.find("(default: " + value + ")") != std::string::npos ||
                        text.starts_with(value + " (default)"))
                << text;
        }
    }
}

// The build supplies the source directory. A missing page reads as empty text, so the searches in
// it fail rather than pass unnoticed.
std::string source_text(const std::string& path) { return file_text(std::string(WENDRIX2_SOURCE_DIR) + "/" + path); }

// The pages a person reads list the options the program takes, no more, no fewer.
TEST(PortOptionTable, TheManPagesAndTheReadmeListEveryOption) {
    const std::string game_page = source_text("packaging/man/wendrix2.6.scd");
    const size_t options_at = game_page.find("\n# OPTIONS\n");
    ASSERT_NE(options_at, std::string::npos);
    // The search for the next heading starts one character on, or it would find this heading
    // again. If OPTIONS is the last section, npos makes the length very large and substr stops at
    // the end of the text.
    const std::string options_section =
        game_page.substr(options_at, game_page.find("\n# ", options_at + 1) - options_at);
    std::set<std::string> listed;
    // The match stops at the first character that is neither a small letter nor a hyphen, so
    // "--scale=" is listed as "--scale".
    const std::regex flag_line(R"(\n\*(--[a-z-]+))");
    for (std::sregex_iterator it(options_section.begin(), options_section.end(), flag_line), end; it != end; ++it) {
        listed.insert((*it)[1]);
    }
    // These two have no row in the table, so they are put in by hand. The demo flags are not in
    // the set, so listing one in this section of the page would fail the final comparison.
    std::set<std::string> flags = {"--help", "--version"};
    // Runs of white space become one blank, so an entry is still found where the page breaks a
    // line between words.
    const std::string setup_page = std::regex_replace(source_text("packaging/man/wendrix2-setup.6.scd"),
                                                      std::regex(R"(\s+)"), " ");
    const std::string readme = source_text("README.md");
    for (const PortOptionRow& row : port_option_table) {
        SCOPED_TRACE(row.key);
        const std::string set_entry =
            std::string(row.key) + "=" + (row.kind == OptionKind::number ? "N" : option_values(row.key));
        EXPECT_NE(setup_page.find(set_entry), std::string::npos) << set_entry;
        EXPECT_NE(readme.find(std::string("`") + row.key + "`"), std::string::npos);
        for (const OptionChoice& choice : row.choices) {
            if (choice.flag == nullptr) continue;
            flags.insert(choice.flag);
            EXPECT_NE(game_page.find(std::string("\n*") + choice.flag + "*\n"), std::string::npos) << choice.flag;
            EXPECT_NE(readme.find(std::string("`") + choice.flag + "`"), std::string::npos) << choice.flag;
        }
        if (row.flag == nullptr) continue;
        flags.insert(row.flag);
        EXPECT_NE(readme.find(std::string("`") + row.flag + "="), std::string::npos) << row.flag;
        std::string usage = std::string("\n*") + row.flag + "=*";
        if (row.kind != OptionKind::number) {
            // Each word is put between underscores, the page's underline mark: "on|off" becomes
            // "_on_|_off_". The line end after it makes sure that the page lists no further
            // values.
            usage += std::regex_replace(option_values(row.key), std::regex("[a-z]+"), "_$&_") + "\n";
        }
        EXPECT_NE(game_page.find(usage), std::string::npos) << usage;
    }
    // Comparing whole sets catches a flag missing from the page as well as one the program no
    // longer has.
    EXPECT_EQ(listed, flags);
}

TEST(PortCommandLine, DemoFlagsTakeTheirFile) {
    PortOptions options;
    // A file may follow as the next argument or after an equals sign. --timedemo sets both the
    // file to play and the timed mark.
    const char* argv[] = {"wendrix2", "--record", "out.w2demo", "--timedemo=in.w2demo", "--demo-force", "--window"};
    const CommandLine line = parse_command_line(6, argv, options);
    EXPECT_TRUE(line.problems.empty());
    EXPECT_EQ(line.demo.record, "out.w2demo");
    EXPECT_EQ(line.demo.play, "in.w2demo");
    EXPECT_TRUE(line.demo.timed);
    EXPECT_TRUE(line.demo.force);
    EXPECT_EQ(options.display, DisplayMode::window);

    // The second demo is one problem and its file name is not reported again as a stray argument.
    // --recordings must not pass as --record with something added, and the last --record has no
    // argument left to take.
    const char* bad[] = {"wendrix2", "--playdemo", "a.w2demo", "--timedemo", "b.w2demo", "--recordings", "--record"};
    const CommandLine refused = parse_command_line(7, bad, options);
    ASSERT_EQ(refused.problems.size(), 3u);
    EXPECT_NE(refused.problems[0].find("one demo at a time"), std::string::npos);
    EXPECT_NE(refused.problems[1].find("unknown option '--recordings'"), std::string::npos);
    EXPECT_NE(refused.problems[2].find("--record needs a file"), std::string::npos);
    EXPECT_NE(command_line_help().find("--playdemo FILE"), std::string::npos);
}

}  // namespace
