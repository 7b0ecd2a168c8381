// SPDX-License-Identifier: GPL-3.0-or-later
// Each source fragment shown in the right-hand panel is the code that runs
// behind its button, cut from the sources themselves. With
// KVADRAT_WRITE_FRAGMENTS=1 the test writes the files instead of checking them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One function to cut out of a source file. The signature is compared as exact text, so changing a
// parameter name there makes the cut fail until the table follows.
struct Piece {
    const char* file;       // relative to the source tree
    const char* signature;  // the first line of a function, up to its end
};

// The pieces appear in the data file in the order listed here, from the button's handler down to
// the helpers.
struct Fragment {
    const char* data_file;
    std::vector<Piece> pieces;
};

const std::vector<Fragment> kFragments = {
    {"t14_Butt1.txt",
     {{"ui/form1.cpp", "void TForm1::Button1Click()"},
      {"solver/procedures.cpp", "void Button1Click(FormBoxes& form)"},
      {"solver/procedures.cpp", "void ReadCoefficientsByLocale(const FormBoxes& form)"}}},
    {"t14_Butt2.txt",
     {{"ui/form1.cpp", "void TForm1::Button2Click()"},
      {"solver/procedures.cpp", "void Button2Click(FormBoxes& form)"},
      {"solver/procedures.cpp", "void ReadCoefficientsByLocale(const FormBoxes& form)"},
      {"solver/procedures.cpp", "void SolveWithDiscriminant(FormBoxes& form)"}}},
    {"t14_Butt3.txt",
     {{"ui/form1.cpp", "void TForm1::Button3Click()"},
      {"solver/procedures.cpp", "void Button3Click(FormBoxes& form)"},
      {"solver/procedures.cpp", "void ReadCoefficientByPoint(FormBoxes& form, Box box, double& coefficient)"},
      {"solver/procedures.cpp", "void ReportInputError(FormBoxes& form)"},
      {"solver/procedures.cpp", "void SolveWithDiscriminant(FormBoxes& form)"}}},
};

const std::string kByteOrderMark = "\xEF\xBB\xBF";

// Reads in binary so that line endings and the byte order mark are compared unchanged. An
// unreadable file records a failure and yields an empty string, and the test carries on with the
// remaining fragments.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// From the signature line to the first line that is a lone closing brace.
std::string CutFunction(const Piece& piece) {
    const std::string source = ReadWhole(std::string(KVADRAT_SOURCE_DIR) + "/" + piece.file);
    // The newline in front ties the match to the start of a line, so an indented call or a mention
    // inside a comment is passed over.
    const std::size_t begin = source.find(std::string("\n") + piece.signature);
    if (begin == std::string::npos) {
        ADD_FAILURE() << piece.file << " has no function \"" << piece.signature << "\"";
        return {};
    }
    // Inner blocks close with an indented brace, which this pattern does not match; only a brace
    // in the first column ends the function.
    const std::size_t end = source.find("\n}\n", begin + 1);
    if (end == std::string::npos) {
        ADD_FAILURE() << piece.file << ": \"" << piece.signature << "\" does not end";
        return {};
    }
    // Drops the newline before the signature and keeps the three characters that close the
    // function. For "\nf\n}\n", begin is 0 and end is 2, so four characters from index 1 give
    // "f\n}\n".
    return source.substr(begin + 1, end + 3 - (begin + 1));
}

std::string Expected(const Fragment& fragment) {
    std::string text;
    const char* file = nullptr;
    for (const Piece& piece : fragment.pieces) {
        if (!text.empty()) text += "\n";
        // A path heading is written only where the file changes: t14_Butt2.txt gets one for
        // ui/form1.cpp and a single one for its three pieces from solver/procedures.cpp.
        if (!file || std::string(file) != piece.file) {
            file = piece.file;
            text += std::string("// ") + file + "\n";
        }
        text += CutFunction(piece);
    }
    return kByteOrderMark + text;
}

TEST(Fragments, ShowTheCodeBehindTheirButtons) {
    const char* write = std::getenv("KVADRAT_WRITE_FRAGMENTS");
    for (const Fragment& fragment : kFragments) {
        SCOPED_TRACE(fragment.data_file);
        const std::string path = std::string(KVADRAT_SOURCE_DIR) + "/data/" + fragment.data_file;
        const std::string expected = Expected(fragment);
        // Only the exact value "1" switches to writing. Nothing is compared in that mode, though a
        // signature that cannot be found still fails the test.
        if (write && std::string(write) == "1") {
            std::ofstream(path, std::ios::binary) << expected;
            continue;
        }
        EXPECT_EQ(ReadWhole(path), expected)
            << "data/" << fragment.data_file << " no longer shows the code it stands for; "
            << "rewrite it with KVADRAT_WRITE_FRAGMENTS=1";
    }
}

}  // namespace
