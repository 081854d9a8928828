// What is kept of a program's output: its first lines, bounded, printable
// and valid UTF-8, as a block for the reports and quoted for a message.
#include "output_excerpt.hpp"

#include <gtest/gtest.h>

using namespace matrix_bench;

TEST(OutputExcerpt, FirstLinesBoundedAndPrintable) {
    std::string twelve_lines;
    for (int i = 1; i <= 12; ++i) twelve_lines += "line " + std::to_string(i) + "\n";
    const struct {
        const char* what;
        // The row with a NUL gives its length, since a string built from a bare literal would end
        // there.
        std::string output;
        std::string excerpt;
    } cases[] = {
        {"nothing", "", ""},
        {"one line, its line feed dropped", "Error: File not found\n", "Error: File not found"},
        {"escape sequence and carriage return", "\x1b[31mred\x1b[0m\r\n",
         "\\x1b[31mred\\x1b[0m\\x0d"},
        {"tab, NUL and DEL", std::string("a\tb\0c\x7f", 6), "a\\x09b\\x00c\\x7f"},
        {"UTF-8 kept", "größer → 3\n", "größer → 3"},
        {"bytes that are not UTF-8", "\xff\xc3(\xe2\x82", "\\xff\\xc3(\\xe2\\x82"},
        {"overlong form and surrogate", "\xc0\xaf\xed\xa0\x80", "\\xc0\\xaf\\xed\\xa0\\x80"},
        {"ten of twelve lines", twelve_lines,
         "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9\nline 10\n"
         "[... 17 more bytes]"},
        {"one long line", std::string(5000, 'x'),
         std::string(2048, 'x') + "\n[... 2952 more bytes]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(output_excerpt(c.output), c.excerpt);
    }
}

TEST(QuotedExcerpt, TwoLinesAtMostWithControlCharactersAndOtherBytesShown) {
    EXPECT_EQ(quoted_excerpt(""), "(empty)");
    EXPECT_EQ(quoted_excerpt("a\tb\r\n"), "\"a\\tb\\r\\n\"");
    EXPECT_EQ(quoted_excerpt(std::string("\x01\"\\", 3)), "\"\\x01\\\"\\\\\"");
    // The count is of the whole output, 4 + 4 + 6 = 14 bytes, not of what was left out as in
    // output_excerpt.
    EXPECT_EQ(quoted_excerpt("one\ntwo\nthree\n"), "\"one\\ntwo\\n\" ... (14 bytes)");
    // What conform's JSON file quotes must be UTF-8: other bytes are shown.
    EXPECT_EQ(quoted_excerpt("größer\xff\xc3("), "\"größer\\xff\\xc3(\"");
    // A single line has no second line feed to stop at, so the length is bounded too; the exact
    // cut is left open.
    const std::string long_line(500, 'x');
    EXPECT_NE(quoted_excerpt(long_line).find("... (500 bytes)"), std::string::npos);
    EXPECT_LT(quoted_excerpt(long_line).size(), 150u);
}
